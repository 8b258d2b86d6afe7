#pragma once

#include <time.h>

// Nanoseconds of CLOCK_REALTIME, as `date +%s%N` prints them, so that the bench's watchers
// and the shell that started them tell times on one clock.
inline long long wallClockNanoseconds()
{
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    return time.tv_sec * 1000000000LL + time.tv_nsec;
}
