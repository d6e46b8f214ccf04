/*
 * Turns one line of command text into a change of the simulated instrument line and a one-line
 * answer, "OK", "OK value" or "ERR reason". The run method splits the text into words and tries
 * the commands for the whole line first; what is left must name channels in its second word, and
 * the fault names come last. Storing values is handed to setValues, while the other settings go
 * straight to the line object or its configuration. Bad input never throws; it comes back as an
 * "ERR" answer.
 */
#include "Control.h"

#include "Line.h"

#include <QStringList>

namespace zdk::sim {

namespace {

QString ok(const QString &value = {}) {
    return value.isEmpty() ? QStringLiteral("OK") : QStringLiteral("OK ") + value;
}
QString err(const QString &why) {
    return QStringLiteral("ERR ") + why;
}

// Both limits are inclusive. The optional keeps a valid 0 apart from text that is no number, for
// which toInt also returns 0.
std::optional<int> number(const QString &text, int low, int high) {
    bool good = false;
    const int v = text.toInt(&good);
    if (!good || v < low || v > high)
        return std::nullopt;
    return v;
}

// Takes exactly four hexadecimal digits in either case and keeps their bits: "fffb" becomes FFFB,
// 65531, which is -5 as int16_t.
std::optional<int16_t> hexValue(const QString &text) {
    const QByteArray bytes = text.toUpper().toLatin1();
    if (!velmor::FrameCodec::isHex4(bytes))
        return std::nullopt;
    return static_cast<int16_t>(bytes.toUInt(nullptr, 16));
}

} // namespace

QString Control::help() {
    return QStringLiteral(
        "Commands (CHANNELS: all | 3 | 0,2,5-9):\n"
        "  normal CHANNELS               answer normally (also ends slow)\n"
        "  silent|nak|keynak|checksum|badsum|garble|cut|dup|stray CHANNELS\n"
        "  slow CHANNELS MS              delay the channel's replies\n"
        "  answer|absent CHANNELS        put instruments on the line or take them off\n"
        "  set CHANNELS CODE HEX         store a value in the instrument\n"
        "  key CHANNELS CODE HEX         a change at the instrument's keys (sets the read-again bit)\n"
        "  get CHANNEL CODE              prints OK HEX\n"
        "  drift on|off                  process simulation (PV, output, alarm and scale bits)\n"
        "  delay MS | pace BAUD | at-time MS | step MS | access HEX|any\n"
        "  ping | help | quit\n");
}

// Serves both "set" and "key", which take the same words; atKeys selects keyChange instead of
// poke. The caller has already refused an empty list, so words[0] exists for the usage text.
QString Control::setValues(const QStringList &words, bool atKeys) {
    if (words.size() != 4)
        return err(QStringLiteral("usage: %1 CHANNELS CODE HEX").arg(words[0]));
    const auto channels = parseChannels(words[1]);
    const auto code = Instrument::parseCode(words[2].toUpper().toLatin1());
    const auto value = hexValue(words[3]);
    if (!channels || !code || !value)
        return err(QStringLiteral("bad channels, code or value"));
    for (int c : *channels) {
        Instrument &inst = line_.instrument(c);
        if (!(atKeys ? inst.keyChange(*code, *value) : inst.poke(*code, *value)))
            return err(QStringLiteral("unknown code ") + words[2]);
    }
    return ok();
}

QString Control::run(const QString &commandLine) {
    // Runs of blanks shrink to one, so extra spacing between words does not matter. Command names
    // are compared as typed, in lower case.
    const QStringList words = commandLine.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return err(QStringLiteral("empty command"));
    const QString &cmd = words[0];

    if (cmd == QLatin1String("ping"))
        return ok();
    // The help text has many lines; simplified joins them so that the answer stays on one.
    if (cmd == QLatin1String("help"))
        return ok(help().simplified());
    if (cmd == QLatin1String("quit") || cmd == QLatin1String("exit")) {
        // Just sets the flag, so the caller still gets the "OK" to pass on.
        quit_ = true;
        return ok();
    }
    if (cmd == QLatin1String("set") || cmd == QLatin1String("key"))
        return setValues(words, cmd == QLatin1String("key"));
    if (cmd == QLatin1String("get")) {
        // The word count is checked before words[1] and words[2] are touched. A wrong count, a bad
        // channel or an unknown code each leave an empty optional and end in the same usage
        // answer.
        const auto channel = words.size() == 3 ? number(words[1], 0, kChannelCount - 1) : std::nullopt;
        const auto code =
            words.size() == 3 ? Instrument::parseCode(words[2].toUpper().toLatin1()) : std::nullopt;
        const auto v = channel && code ? line_.instrument(*channel).value(*code) : std::nullopt;
        if (!v)
            return err(QStringLiteral("usage: get CHANNEL CODE"));
        // The cast keeps a negative value to four digits: -5 becomes 65531 and prints as FFFB,
        // where sign extension would print more. 100 prints as 0064.
        return ok(QStringLiteral("%1").arg(uint16_t(*v), 4, 16, QLatin1Char('0')).toUpper());
    }
    // Any other word after "drift" falls through to the per-channel part below.
    if (cmd == QLatin1String("drift") && words.size() == 2 &&
        (words[1] == QLatin1String("on") || words[1] == QLatin1String("off"))) {
        line_.config().drift = words[1] == QLatin1String("on");
        return ok();
    }
    if (cmd == QLatin1String("access") && words.size() == 2) {
        if (words[1] == QLatin1String("any")) {
            line_.config().accessCode.reset();
            return ok();
        }
        if (!hexValue(words[1]))
            return err(QStringLiteral("access code must be four hex digits"));
        // Stored in upper case, so "1a2b" and "1A2B" set the same code; hexValue above serves
        // purely as the check.
        line_.config().accessCode = words[1].toUpper().toLatin1();
        return ok();
    }
    if ((cmd == QLatin1String("delay") || cmd == QLatin1String("pace") || cmd == QLatin1String("at-time") ||
         cmd == QLatin1String("step")) &&
        words.size() == 2) {
        // A step must be at least 1 ms, while 0 is accepted for the others. The upper limit is
        // 600000, ten minutes for the values in milliseconds, and 1000000 for the pace.
        const bool isStep = cmd == QLatin1String("step");
        const auto v = number(words[1], isStep ? 1 : 0, cmd == QLatin1String("pace") ? 1000000 : 600000);
        if (!v)
            return err(QStringLiteral("bad number"));
        if (cmd == QLatin1String("delay"))
            line_.setDelay(*v);
        else if (cmd == QLatin1String("pace"))
            line_.setPace(*v);
        else if (isStep)
            line_.config().stepMs = *v;
        else
            line_.config().atDurationMs = *v;
        return ok();
    }

    // Per-channel commands.
    const auto channels = words.size() >= 2 ? parseChannels(words[1]) : std::nullopt;
    // Misspelt commands without a channel list end here too, hence the wording that covers both
    // cases.
    if (!channels)
        return err(QStringLiteral("unknown command or bad channels: ") + commandLine.simplified());
    if (cmd == QLatin1String("answer") || cmd == QLatin1String("absent")) {
        for (int c : *channels)
            line_.setAnswering(c, cmd == QLatin1String("answer"));
        return ok();
    }
    if (cmd == QLatin1String("slow")) {
        // The delay is kept apart from the fault, so a channel can be slow and faulty at once; 0
        // takes the delay away.
        const auto ms = words.size() == 3 ? number(words[2], 0, 600000) : std::nullopt;
        if (!ms)
            return err(QStringLiteral("usage: slow CHANNELS MS"));
        for (int c : *channels)
            line_.setChannelDelay(c, *ms);
        return ok();
    }
    if (const auto fault = faultByName(cmd); fault && words.size() == 2) {
        for (int c : *channels) {
            // "normal" also resets the delay, so "normal all" undoes an earlier "slow"; the
            // communication tests rely on this before each test.
            line_.setFault(c, *fault);
            if (*fault == Fault::Normal)
                line_.setChannelDelay(c, 0);
        }
        return ok();
    }
    return err(QStringLiteral("unknown command: ") + commandLine.simplified());
}

} // namespace zdk::sim
