#pragma once

// Qt's pool threads (pictures, large fills) are ended by the application object's destructor,
// but they are detached: one may still be ending when the address sanitizer's leak check runs at
// exit, and its per-thread data then looks lost. In builds with that sanitizer this waits, at most
// a second, until they are gone; elsewhere it returns at once. Call it after the application
// object is destroyed.
void WaitForPoolThreadsToEnd();
