/*
 * Registers EventLog and exposes its handlers as named operations that clip events can call.
 */
#include "AnimTestSupport.h"

namespace animtest {
void EventLog::Describe(engine::Schema<EventLog>& s) {
    s.op("Hit", &EventLog::Hit).op("End", &EventLog::End).op("Damage", &EventLog::Damage).op("Say", &EventLog::Say);
}
}  // namespace animtest
using animtest::EventLog;
ENGINE_REGISTER(EventLog);
