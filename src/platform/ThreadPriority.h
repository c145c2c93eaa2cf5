#pragma once
// Work that may wait while the user interface starts: a thread lowers its own scheduling
// priority, so that on a busy or small machine the user-interface thread goes first and the
// work takes what is left. Linux threads have a nice value each; only the calling thread is
// changed.

// Sets the calling thread's nice value to BackgroundNice; false when the system refused (the
// thread then runs at its priority as before).
bool RunThisThreadInBackground();

// Nice value of background threads: about a tenth of a core's share beside a normal thread.
constexpr int BackgroundNice = 10;
