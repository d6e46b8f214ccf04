// The simulator's command language, used on its standard input, on its control FIFO and (for the
// settings that can also be given at start) by its command-line options. Every command line is
// answered with one line: "OK" (or "OK <value>" for get), or "ERR <reason>".
#pragma once

#include <QString>

namespace zdk::sim {

class Line;

class Control {
public:
    explicit Control(Line &line) : line_(line) {}
    QString run(const QString &commandLine);
    bool quitRequested() const { return quit_; }
    static QString help();

private:
    QString setValues(const QStringList &words, bool atKeys);
    Line &line_;
    bool quit_ = false;
};

} // namespace zdk::sim
