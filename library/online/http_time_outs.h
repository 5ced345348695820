#pragma once
// The fixed time-outs of the HTTP client's steps, in milliseconds. Tests
// shorten them to see a time-out without waiting minutes for it.

struct LHTTPTimeOuts {
    // Added to the caller's time-out for sending a GET.
    unsigned getSendExtra = 15025;
    unsigned httpsGetConnect = 22000;
    unsigned downloadConnect = 60000;
    unsigned downloadSend = 33194;
    unsigned downloadStatusLine = 180000;
    unsigned downloadHeaderLine = 60000;
    unsigned downloadLocationLine = 10000;
    unsigned downloadBodyBlock = 60000;
    unsigned postFileStatusLine = 30000;
    unsigned requestConnect = 60000;
    unsigned proxySend = 15260;
    unsigned proxyFirstLine = 15000;
    unsigned proxyLine = 10000;
};

const LHTTPTimeOuts& LHTTPGetTimeOuts();
// For this process from now on.
void LHTTPSetTimeOuts(const LHTTPTimeOuts& timeOuts);
