// demo/Tour.h: the program's headless tour, which presses its buttons and writes screenshots
#pragma once
#include <string>

namespace demo {

// Before any window: the in-memory screen and the software GPU driver.
void PrepareTour(const std::string& ADir);
// After the units started and before the main form exists: a fixed random seed, an animation
// engine that steps only when the tour says so, and the tour's script on the application's idle
// event, one action per idle.
void StartTour();
// 0 when every shot was written, else 1.
int TourResult();

} // namespace demo
