// A program that ends, in the monitor's way, while a question to the print system is still out:
// main makes the application object and PrintSystem::ProcessEnd right after it, as the monitor's
// main does; the question (made late, as a print system that answers slowly makes it) goes on
// to Qt's print support, building a printer, once its answer comes.
//
//   print_end_child during   the answer comes after main has returned (its exit handlers run)
//   print_end_child before   the answer comes before main returns
// Exits 0 when the end went as it should.
#include "PrintSystem.h"

#include <QApplication>
#include <QPrinter>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {
int answerPipe[2] = {-1, -1};

void answer() {
    [[maybe_unused]] const ssize_t n = ::write(answerPipe[1], "x", 1);
}
} // namespace

int main(int argc, char **argv) {
    if (::pipe(answerPipe) != 0)
        return 2;
    const bool during = argc > 1 && std::strcmp(argv[1], "during") == 0;
    if (during) {
        // After main has returned, with the application object gone: the answer comes, and
        // the question is given time to go on with it.
        std::atexit([] {
            answer();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        });
    }
    QApplication app(argc, argv);
    zdk::PrintSystem::ProcessEnd processEnd;
    const int fd = answerPipe[0];
    const zdk::PrintSystem::Wait wait = zdk::PrintSystem::ask(
        [fd] {
            char c = 0;
            if (::read(fd, &c, 1) == 1)
                QPrinter printer(QPrinter::HighResolution);
        },
        100);
    if (wait != zdk::PrintSystem::Wait::NotInTime)
        return 3;
    if (!during) {
        answer();
        // The question ends in its own time; main then ends as it always did.
        while (zdk::PrintSystem::ask([] {}, 100) != zdk::PrintSystem::Wait::Answered) {
        }
    }
    processEnd.code = 0;
    return 0;
}
