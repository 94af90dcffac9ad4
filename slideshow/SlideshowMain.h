#pragma once

#include <QString>

#include <functional>

class Application;

// The whole run of ty_slideshow: platform and scaling, the single instance, names, resources,
// settings, crash reports, the close on SIGTERM, SIGINT and SIGHUP, the start screen, init, the
// update check, the event loop and the cleanup after it. A second start wakes the running
// instance and returns at once.
// beforeLoop, when given, runs once init has succeeded, just before the event loop: the
// end-to-end driver, the screenshot and the start-up benchmark drive the program from there.
int runSlideshow(int& argc, char** argv, const std::function<void(Application&)>& beforeLoop = {});

// Scales the interface by the screen's own ratio (its dots per inch over 96), unrounded, as
// ty_slideshow does; before the application object is made, which lowers a screen's scale where
// the main window's least size would not fit the screen's available area. A 1280x720 screen of
// 100 dpi, as Xvfb reports it, then holds 1228x691 pixels of the interface.
void useScreenScale();

// The name the program runs under, which names its settings, history and autosave folders.
QString slideshowApplicationName();
