#pragma once
// What the files of the browser platform share among themselves. The page's own
// script (web.js) holds the canvas, the audio graph and the waits; these files hold
// the machine's side.
#include <cstdint>

// Real time in milliseconds, from the page's monotonic clock (clock.cpp).
double RealNowMs();
void ClockStart();  // the machine clock's zero is now
// Lets the browser run its event loop without waiting for a timer, when the machine
// has kept it busy for longer than this.
constexpr double YieldEveryMs = 16;

// The picture (present.cpp): at most once per display frame, only on change.
constexpr double FrameMs = 1000.0 / 60;
void PresentIfDue(double nowMs);
bool PictureOutOfDate();
double NextPresentAtMs();  // the earliest real time a changed picture can be shown

// The speaker (host.cpp): sounding, or changed within the gap that ends a burst.
bool SpeakerInBurst();

// The mouse (input.cpp): a press is held at least this long, so that a click shorter
// than a poll (a synthetic one, or a quick tap) still reaches the polling program.
constexpr double MinimumPressMs = 50;
void ApplyDeferredReleases(double nowMs);
void InputStart();
// The program waits for a key (a name is typed), or has gone on; the page opens or
// closes a device's keyboard.
void NoteTextWanted(bool wanted);

// The last picture without the driver's arrow, for the page's closing line.
void PresentWithoutArrow();

// The page's script (web.js).
extern "C" {
void web_start();
double web_now();
// Sleeps up to ms (0: only lets the event loop run); input ends the sleep early.
void web_wait(double ms);
// Rows first .. first + rows - 1 of the 320-wide picture, RGBA from rgba on.
void web_present(const uint8_t* rgba, int first, int rows);
void web_console_line(const char* utf8);
void web_speaker(int hz, double clockUs);
void web_restore_scores();
// The score file's lock shared by the page's tabs: 0 when taken (and held until fd is
// closed), else another tab holds it.
int web_lock_scores(int fd);
void web_unlock_scores();
// The time of day the page was asked to start at (its seed parameter), or -1.
double web_seed();
// The program waits for typed keys (1) or has gone on (0).
void web_text_wanted(int wanted);
void web_exit(int code);
}
