#pragma once
#include <cstdint>

// Demo time in performance-counter ticks; 0 is the end of loading.
struct DemoClock {
    int64_t frequency = 0;
    int64_t startCounter = 0;
    int64_t loadTime = 0;
    int64_t now = 0;
    int64_t frameDelta = 0;
    int64_t previous = 0;
    int64_t fpsWindowStart = 0;
    int64_t fpsPeriod = 0;
    int64_t ticksPerBeat = 0;
    int64_t injectInterval = 0;
    int64_t nextInject = 0;
    int64_t phraseLength = 0;
    int64_t demoLength = 0;
};

extern DemoClock demoClock;

constexpr int ShowSeconds = 128;              // the timeline ends the show here
constexpr float BeatSeconds = 0.44117647f;    // 60 / 136
constexpr float BeatsPerSecond = 2.2666667f;  // 136 / 60

void InitBeatClock();

double DemoSeconds();   // now / frequency
double BeatPosition();  // demo seconds x BeatsPerSecond
double BeatPulse();     // exp(-3 x fractional beat position): 1 on the beat
