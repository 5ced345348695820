/*
 * One process-wide time-out table, returned by reference and replaced whole.
 */
#include "library/online/http_time_outs.h"

namespace {

LHTTPTimeOuts gTimeOuts;

}  // namespace

const LHTTPTimeOuts& LHTTPGetTimeOuts() { return gTimeOuts; }

void LHTTPSetTimeOuts(const LHTTPTimeOuts& timeOuts) { gTimeOuts = timeOuts; }
