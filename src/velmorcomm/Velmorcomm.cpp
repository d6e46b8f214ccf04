#include "Velmorcomm.h"

namespace velmor {

struct Velmorcomm::Impl {};

Velmorcomm::Velmorcomm() : d(std::make_unique<Impl>()) {}
Velmorcomm::~Velmorcomm() = default;

QString Velmorcomm::Transact(QString &, QString &, QString &, QString &, QString &, int16_t) { return {}; }
QString Velmorcomm::ReplyData(const QString &, int) { return {}; }
void Velmorcomm::PrepareRead1() {}
void Velmorcomm::PrepareRead2() {}
void Velmorcomm::PortClose() {}
void Velmorcomm::SetTimeout(int) {}
void Velmorcomm::SetSpeed(const QString &) {}
void Velmorcomm::PortOpen() {}
void Velmorcomm::SetPort(const QString &) {}
void Velmorcomm::EnableFlag(bool) {}

} // namespace velmor
