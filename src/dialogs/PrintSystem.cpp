#include "PrintSystem.h"

#include "PrintLogin.h"
#include "Prompt.h"

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <QPrinterInfo>
#include <cups/cups.h>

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

// The login of one command, shared by the window's thread and its questions' threads.
class CommandLogin {
public:
    // True, with the user name and a copy of the password of its own, when the operator gave a
    // login earlier in the command for the print system at server:port.
    bool given(const QByteArray &server, int port, QByteArray &user, QByteArray &secret) {
        const std::lock_guard<std::mutex> lock(m);
        if (ended || password.isNull() || server != where || port != wherePort)
            return false;
        user = name;
        secret = QByteArray(password.constData(), password.size());
        return true;
    }
    // The operator's login for the print system at server:port, for the rest of the command.
    void keep(const QByteArray &server, int port, const QByteArray &user, const QByteArray &secret) {
        const std::lock_guard<std::mutex> lock(m);
        if (ended)
            return;
        wipe();
        where = server;
        wherePort = port;
        name = user;
        password = QByteArray(secret.constData(), secret.size());
    }
    // The operator gave none: the rest of the command gets none.
    void refuse() {
        const std::lock_guard<std::mutex> lock(m);
        none = true;
    }
    bool refused() {
        const std::lock_guard<std::mutex> lock(m);
        return none || ended;
    }
    // The command's end: nothing of the password is left.
    void end() {
        const std::lock_guard<std::mutex> lock(m);
        wipe();
        ended = true;
    }

private:
    void wipe() {
        password.fill('\0');
        password = QByteArray();
    }

    std::mutex m;
    bool none = false;
    bool ended = false;
    QByteArray where; // the server the login was given for (the library's server then)
    int wherePort = 0;
    QByteArray name;
    QByteArray password; // null: none given
};

// The window's thread: the command under way, and the user name last given (proposed next).
std::shared_ptr<CommandLogin> command;
QString lastUser;

// One question, shared by its thread and the window's thread.
class Question {
public:
    explicit Question(std::shared_ptr<CommandLogin> login) : commandLogin(std::move(login)) {}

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

    // The question's thread: the print system asks for a password on connection for request
    // (its method and resource), to the print system at server:port when atServer. Returns it
    // (kept until the next call or the end of the question, as the print library reads it after
    // the call), or nullptr when there is none to give.
    const char *password(const void *connection, const QByteArray &request, bool atServer,
                         const QByteArray &server, int port, const PrintLoginQuery &query,
                         QByteArray &user) {
        std::unique_lock<std::mutex> lock(m);
        wipe();
        if (abandoned || commandLogin->refused()) {
            withheld = true;
            return nullptr;
        }
        // The library asks again for the same request on a connection once the print system has
        // refused the login it had there (sent twice). The operator's own login refused is asked
        // for again at once: a mistyped password costs the print system's account no more failed
        // logins than the library's two. The command's login, given without asking, has served
        // the command before; a connection closed after its request and a new one made for the
        // same request may take the old one's place in memory, which looks alike: it is given
        // once more, and only a further ask for that request there means it was refused.
        if (connection == lastConnection && request == lastRequest) {
            ++asksAgain;
        } else {
            lastConnection = connection;
            lastRequest = request;
            asksAgain = 0;
        }
        const int givenAgain = operatorAnsweredLast ? 0 : 1;
        if (asksAgain <= givenAgain && atServer && commandLogin->given(server, port, user, secret)) {
            operatorAnsweredLast = false;
            ++given;
            return secret.constData();
        }
        login = query;
        loginAnswer.reset();
        cv.wait(lock, [this] { return loginAnswer.has_value() || abandoned; });
        std::optional<PrintLoginAnswer> answer = loginAnswer ? std::move(*loginAnswer) : std::nullopt;
        login.reset();
        loginAnswer.reset();
        if (!answer) {
            commandLogin->refuse();
            withheld = true;
            return nullptr;
        }
        user = answer->user.toUtf8();
        secret = answer->password.toUtf8();
        answer->password.fill(QChar());
        if (atServer)
            commandLogin->keep(server, port, user, secret);
        operatorAnsweredLast = true;
        ++given;
        return secret.constData();
    }

    // How many logins the question has handed to the print system so far.
    int loginsGiven() const { return given.load(); }
    // The print system asked the question for a login and was given none: the request that
    // asked was refused for want of it.
    bool loginWithheld() {
        const std::lock_guard<std::mutex> lock(m);
        return withheld;
    }

    void end() {
        const std::lock_guard<std::mutex> lock(m);
        wipe();
        ended = true;
    }

private:
    void wipe() { secret.fill('\0'); }

    const std::shared_ptr<CommandLogin> commandLogin;
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;             // the question ran to its end
    bool abandoned = false;         // nobody waits for it any more
    bool withheld = false;          // a password question got none
    std::atomic<int> given{0};      // logins handed to the print system
    // The connection and request of the last password question, and how often they asked
    // again in a row.
    const void *lastConnection = nullptr;
    QByteArray lastRequest;
    int asksAgain = 0;
    bool operatorAnsweredLast = false; // the last login given was the operator's answer
    std::optional<PrintLoginQuery> login;
    // The operator's answer to login: nullopt none yet; holding nullopt: the operator gave none.
    std::optional<std::optional<PrintLoginAnswer>> loginAnswer;
    QByteArray secret;
};

// The connection goes to the server the print library of this thread is pointed at: its peer
// is one of the addresses of that server, at its port (or that server's local socket).
bool atLibraryServer(http_t *http) {
    const http_addr_t *peer = httpGetAddress(http);
    if (!peer)
        return false;
    const char *server = cupsServer();
    if (server[0] == '/') {
        char path[1024] = "";
        return httpAddrFamily(const_cast<http_addr_t *>(peer)) == AF_LOCAL &&
               qstrcmp(httpAddrString(peer, path, sizeof path), server) == 0;
    }
    const int port = ippPort();
    if (httpAddrPort(const_cast<http_addr_t *>(peer)) != port)
        return false;
    http_addrlist_t *addresses = httpAddrGetList(server, AF_UNSPEC, QByteArray::number(port).constData());
    // Any loopback address at that port is this machine's server ("localhost" may reach it
    // over IPv6 while the library names it 127.0.0.1).
    const bool loopback = httpAddrLocalhost(peer);
    bool found = false;
    for (http_addrlist_t *a = addresses; a && !found; a = a->next)
        found = httpAddrEqual(&a->addr, peer) || (loopback && httpAddrLocalhost(&a->addr));
    httpAddrFreeList(addresses);
    return found;
}

// The question this thread asks (none on the window's thread).
thread_local Question *thisThreadsQuestion = nullptr;

// The print library's password callback of a question's thread.
const char *askPassword(const char *, http_t *http, const char *method, const char *resource,
                        void *data) {
    char host[256] = "";
    httpGetHostname(http, host, sizeof host);
    QByteArray user;
    const char *password = static_cast<Question *>(data)->password(
        http, QByteArray(method) + ' ' + QByteArray(resource), atLibraryServer(http),
        QByteArray(cupsServer()), ippPort(),
        PrintLoginQuery{QString::fromUtf8(host), QString::fromUtf8(cupsUser())}, user);
    if (password)
        cupsSetUser(user.constData());
    return password;
}

// Makes the print library of this thread ask the program's own password question. The library
// keeps its password callback per thread, and its default one reads the terminal. Qt's print
// support, when it is first loaded, sets the callback of the thread that loads it to a dialog of
// its own (a window built off the window's thread): it is loaded here first, with the library
// of this thread pointed at a server that cannot be (a socket under /dev/null), so that the
// loading asks nothing and finds nothing; the callback is set after it.
void answerPasswordsFor(Question *question) {
    static std::once_flag printSupportLoaded;
    std::call_once(printSupportLoaded, [] {
        cupsSetServer("/dev/null/print-support");
        (void)QPrinterInfo::defaultPrinterName();
        cupsSetServer(nullptr); // the user's own print server again
    });
    cupsSetPasswordCB2(askPassword, question);
    thisThreadsQuestion = question;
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

    // Without a command under way, the question is a command of its own.
    std::optional<Command> own;
    if (!command)
        own.emplace();
    auto asked = std::make_shared<Question>(command);
    ++questionsOut;
    std::thread([asked, question = std::move(question)]() mutable {
        answerPasswordsFor(asked.get());
        question();
        question = nullptr; // what it owned goes before the next question may start
        asked->end();
        --questionsOut;
    }).detach();

    // A login handed to the print system is checked by it, and may take a delay of its own when
    // refused; the library sends a refused login twice before it asks again. The print system
    // answers meanwhile: from each login given, the wait allows for two answers.
    int loginsSeen = 0;
    for (;;) {
        const Served served = serveUntil(
            [&asked, &loginsSeen, &deadline, ms]() -> std::optional<Served> {
                if (const int given = asked->loginsGiven(); given != loginsSeen) {
                    loginsSeen = given;
                    deadline = QDeadlineTimer(2 * ms);
                }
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
            return Wait::Answered;
        case Served::Login: {
            PrintLoginQuery query = asked->loginQuery();
            if (!lastUser.isEmpty())
                query.user = lastUser;
            std::optional<PrintLoginAnswer> answer = PrintLogin::ask(query, QApplication::activeWindow());
            if (answer)
                lastUser = answer->user;
            asked->answerLogin(std::move(answer));
            if (Prompt::questionsEnded()) {
                asked->abandon();
                return Wait::Ending;
            }
            deadline = QDeadlineTimer(ms); // the operator's time does not count
            break;
        }
        case Served::TimedOut:
            asked->abandon();
            return Wait::NotInTime;
        case Served::Ending:
            asked->abandon();
            return Wait::Ending;
        }
    }
}

PrintSystem::Command::Command() {
    command = std::make_shared<CommandLogin>();
}

PrintSystem::Command::~Command() {
    command->end();
    command.reset();
}

bool PrintSystem::loginWithheld() {
    return (thisThreadsQuestion && thisThreadsQuestion->loginWithheld()) || refusedForWantOfLogin();
}

bool PrintSystem::refusedForWantOfLogin() {
    const ipp_status_t last = cupsLastError();
    return last == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
           last == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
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
