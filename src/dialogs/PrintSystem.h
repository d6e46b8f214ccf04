// Questions to the print system (the printer list, a printer's details, a queue's state, the
// sending of a page) go out on a thread of their own: a print system that takes the connection
// and never answers would hold each question for a minute or more, and on the window's thread
// no poll, no alarm and no repaint would run meanwhile. The window's thread waits a few seconds
// for the answer, serving its timers and repaints (the operator's input waits); a question not
// answered by then goes on by itself and its answer is dropped.
//
// One question at a time: a question that is still out (one whose answer came too late) holds
// the next until it ends, within the same few seconds, so the print system's state (which CUPS
// keeps per thread) and the program's print objects are never used by two at once.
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

    // Runs question on a thread of its own and waits for it, at most ms. The question must own
    // (or share) everything it touches: it may outlive the caller. What it writes may be read
    // once the result is Answered.
    static Wait ask(std::function<void()> question, int ms = kAnswerMs);

    // True while the window's thread waits for an answer (a menu command then starts nothing).
    static bool asking();
};

} // namespace zdk
