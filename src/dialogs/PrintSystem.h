// Questions to the print system (the printer list, a printer's details, a queue's state, the
// sending of a page) go out on a thread of their own: a print system that takes the connection
// and never answers would hold each question for a minute or more, and on the window's thread
// no poll, no alarm and no repaint would run meanwhile. The window's thread waits a few seconds
// for the answer, serving its timers and repaints (the operator's input waits); a question not
// answered by then goes on by itself and its answer is dropped.
//
// A print system may ask for a user name and password before it answers. The question's thread
// never builds a window and never reads the terminal for it: the question is handed to the
// window's thread, which asks the operator (PrintLogin) while the wait stands still, and the
// wait begins again once the operator has answered. A question that nobody waits for any more
// (its answer came too late, or the program is ending) gets no password at once.
//
// One answer serves a whole menu command (a Command): the login the operator gives is given
// again, without asking, to the later password questions of that command that come from the
// same print system, which is the server the print library is pointed at (CUPS_SERVER or the
// library's own setting) at the address and port it connects to, whatever name a connection
// uses for it (127.0.0.1 or localhost; any loopback address of that port). When a connection
// asks again for the same request after the operator's login (or after the command's login was
// given to it twice), the print system has refused that login: the operator is then asked
// again. Once the operator has
// given none, the rest of the command gets none without asking. The next command proposes the
// user name last given; the password is wiped at the command's end.
//
// One question at a time: a question that is still out (one whose answer came too late) holds
// the next until it ends, within the same few seconds, so that Qt's print support, which is not
// made for use from two threads at once, and the print objects a question shares with the
// window (the queue's word on the last print) are never used by two questions at once.
#pragma once

#include <functional>

namespace zdk {

class PrintSystem {
public:
    PrintSystem() = delete;

    // How long the window's thread waits for an answer.
    static constexpr int kAnswerMs = 5000;

    enum class Wait {
        Answered,  // the question ran to its end
        NotInTime, // no answer within the wait (the question goes on by itself, or was not asked)
        Ending,    // the program is ending: the wait was cut short
    };

    // Runs question on a thread of its own and waits for it, at most ms (not counting the time
    // the operator takes to answer a password question). The question must own (or share)
    // everything it touches: it may outlive the caller. What it writes may be read once the
    // result is Answered. Asked within a Command, it shares that command's login.
    static Wait ask(std::function<void()> question, int ms = kAnswerMs);

    // One menu command's questions (made on the window's thread for the command's length; not
    // nested). Without one, each question is a command of its own.
    class Command {
    public:
        Command();
        ~Command();
        Command(const Command &) = delete;
        Command &operator=(const Command &) = delete;
    };

    // On a question's thread: the print system's last answer to this thread was a refusal for
    // want of a login (it asked for one and was given none, or refused the one given).
    static bool refusedForWantOfLogin();
    // On a question's thread: the print system refused a request of this question for want of
    // a login. It asked for one and was given none (whatever later requests of the question
    // answered, as the print support's further look-ups after such a refusal), or its last
    // answer was such a refusal (refusedForWantOfLogin).
    static bool loginWithheld();

    // True while the window's thread waits for an answer (a menu command then starts nothing).
    static bool asking();

    // The end of the process, once main's own objects are gone and only Qt's application object
    // is left: a question still out may yet go on to Qt's print support when its answer comes
    // (build a printer, paint the page), which must not happen after the application object is
    // gone. The process then ends here, with code, standard output and error flushed. Returns
    // when no question is out.
    static void endProcess(int code);
    // Made right after the application object, it is the last of main's objects to go, and
    // calls endProcess with the code main returns.
    struct ProcessEnd {
        int code = 0;
        ~ProcessEnd() { endProcess(code); }
    };
};

} // namespace zdk
