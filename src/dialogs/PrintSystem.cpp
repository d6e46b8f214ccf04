#include "PrintSystem.h"

#include "PrintLogin.h"
#include "Prompt.h"

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#ifdef ZDK_HAVE_CUPS
#include <QPrinterInfo>
#include <cups/cups.h>
#endif

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace zdk {

namespace {

// Questions started and not yet ended (at most one waited for: see ask()).
std::atomic<int> questionsOut{0};
bool waiting = false;

// How often the waiting thread looks whether the answer came.
constexpr int kLookMs = 10;

// One question, shared by its thread and the window's thread.
class Question {
public:
    // What the window's thread has to do next.
    enum class Next { Nothing, Ended, Login };

    Next next() {
        const std::lock_guard<std::mutex> lock(m);
        if (ended)
            return Next::Ended;
        return login && !loginAnswer ? Next::Login : Next::Nothing;
    }
    PrintLoginQuery loginQuery() {
        const std::lock_guard<std::mutex> lock(m);
        return login.value_or(PrintLoginQuery{});
    }
    bool passwordRefused() {
        const std::lock_guard<std::mutex> lock(m);
        return refused;
    }

    // The window's thread: the operator's answer (nullopt: none).
    void answerLogin(std::optional<PrintLoginAnswer> answer) {
        {
            const std::lock_guard<std::mutex> lock(m);
            loginAnswer = std::move(answer);
        }
        cv.notify_all();
    }
    // The window's thread waits no more: a password question open or to come gets no answer.
    void abandon() {
        {
            const std::lock_guard<std::mutex> lock(m);
            abandoned = true;
        }
        cv.notify_all();
    }

    // The question's thread: the print system asks for a password. Returns it (kept until the
    // next call or the end of the question, as the print library reads it after the call), or
    // nullptr when there is none to give.
    const char *password(const PrintLoginQuery &query, QByteArray &user) {
        std::unique_lock<std::mutex> lock(m);
        if (abandoned || refused) {
            refused = true;
            return nullptr;
        }
        login = query;
        loginAnswer.reset();
        cv.wait(lock, [this] { return loginAnswer.has_value() || abandoned; });
        std::optional<PrintLoginAnswer> answer = loginAnswer ? std::move(*loginAnswer) : std::nullopt;
        login.reset();
        loginAnswer.reset();
        wipe();
        if (!answer) {
            refused = true;
            return nullptr;
        }
        user = answer->user.toUtf8();
        secret = answer->password.toUtf8();
        return secret.constData();
    }

    void end() {
        const std::lock_guard<std::mutex> lock(m);
        wipe();
        ended = true;
    }

private:
    void wipe() { secret.fill('\0'); }

    std::mutex m;
    std::condition_variable cv;
    bool ended = false;     // the question ran to its end
    bool abandoned = false; // nobody waits for it any more
    bool refused = false;   // the print system asked for a password and was given none
    std::optional<PrintLoginQuery> login;
    // The operator's answer to login: nullopt none yet; holding nullopt: the operator gave none.
    std::optional<std::optional<PrintLoginAnswer>> loginAnswer;
    QByteArray secret;
};

#ifdef ZDK_HAVE_CUPS

// The print library's password callback of a question's thread.
const char *askPassword(const char *, http_t *http, const char *, const char *, void *data) {
    char host[256] = "";
    httpGetHostname(http, host, sizeof host);
    QByteArray user;
    const char *password = static_cast<Question *>(data)->password(
        PrintLoginQuery{QString::fromUtf8(host), QString::fromUtf8(cupsUser())}, user);
    if (password)
        cupsSetUser(user.constData());
    return password;
}

#endif

// Makes the print library of this thread ask the program's own password question. The library
// keeps its password callback per thread, and its default one reads the terminal. Qt's print
// support, when it is first loaded, sets the callback of the thread that loads it to a dialog of
// its own (a window built off the window's thread): it is loaded here first, with the library
// of this thread pointed at a server that cannot be (a socket under /dev/null), so that the
// loading asks nothing and finds nothing; the callback is set after it.
void answerPasswordsFor([[maybe_unused]] Question *question) {
#ifdef ZDK_HAVE_CUPS
    static std::once_flag printSupportLoaded;
    std::call_once(printSupportLoaded, [] {
        cupsSetServer("/dev/null/print-support");
        (void)QPrinterInfo::defaultPrinterName();
        cupsSetServer(nullptr); // the user's own print server again
    });
    cupsSetPasswordCB2(askPassword, question);
#endif
}

// What ended a wait of the window's thread.
enum class Served { Done, Login, TimedOut, Ending };

// Serves the window's timers and repaints until look() has something, or the deadline; the
// operator's input waits.
Served serveUntil(const std::function<std::optional<Served>()> &look, const QDeadlineTimer &deadline) {
    if (Prompt::questionsEnded())
        return Served::Ending;
    if (const std::optional<Served> now = look())
        return *now;
    std::optional<Served> result;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(kLookMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        result = look();
        if (!result && deadline.hasExpired())
            result = Served::TimedOut;
        if (result)
            loop.quit();
    });
    timer.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Left with nothing found: the program's end (QCoreApplication::exit) leaves every running
    // loop, and a loop started after it returns at once.
    return result.value_or(Served::Ending);
}

} // namespace

PrintSystem::Wait PrintSystem::ask(std::function<void()> question, int ms) {
    QDeadlineTimer deadline(ms);
    const bool wasWaiting = std::exchange(waiting, true);
    struct Restore {
        bool was;
        ~Restore() { waiting = was; }
    } restore{wasWaiting};

    // An earlier question that is still out ends first.
    const Served earlier = serveUntil(
        []() -> std::optional<Served> {
            if (questionsOut.load() == 0)
                return Served::Done;
            return std::nullopt;
        },
        deadline);
    if (earlier != Served::Done)
        return earlier == Served::TimedOut ? Wait::NotInTime : Wait::Ending;

    auto asked = std::make_shared<Question>();
    ++questionsOut;
    std::thread([asked, question = std::move(question)]() mutable {
        answerPasswordsFor(asked.get());
        question();
        question = nullptr; // what it owned goes before the next question may start
        asked->end();
        --questionsOut;
    }).detach();

    for (;;) {
        const Served served = serveUntil(
            [&asked]() -> std::optional<Served> {
                switch (asked->next()) {
                case Question::Next::Ended:
                    return Served::Done;
                case Question::Next::Login:
                    return Served::Login;
                case Question::Next::Nothing:
                    break;
                }
                return std::nullopt;
            },
            deadline);
        switch (served) {
        case Served::Done:
            return asked->passwordRefused() ? Wait::NoPassword : Wait::Answered;
        case Served::Login:
            asked->answerLogin(PrintLogin::ask(asked->loginQuery(), QApplication::activeWindow()));
            if (Prompt::questionsEnded()) {
                asked->abandon();
                return Wait::Ending;
            }
            deadline = QDeadlineTimer(ms); // the operator's time does not count
            break;
        case Served::TimedOut:
            asked->abandon();
            return Wait::NotInTime;
        case Served::Ending:
            asked->abandon();
            return Wait::Ending;
        }
    }
}

bool PrintSystem::asking() {
    return waiting;
}

void PrintSystem::endProcess(int code) {
    if (questionsOut.load() == 0)
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace zdk
