#ifndef qorCheckGuiThread_h
#define qorCheckGuiThread_h

#include "qorBaseConfigure.h" // QOR_CHECK_GUI_THREAD

/** True on the GUI thread: the one that started wxWidgets (and on any thread before that). */
bool qorIsGuiThread();

/**
  Logs an error naming the function and its place when called outside the GUI thread;
  whether it was called on it.
*/
bool qorCheckGuiThread(const char *function, const char *file, int line);

/**
  Classes that may be used on the GUI thread only (nodes, visual pipes, views) check it with
  this at their entry points; builds without the CMake option QOR_CHECK_GUI_THREAD leave it out.
*/
#if QOR_CHECK_GUI_THREAD
#define qorGuiThreadCheckMacro() static_cast<void>(qorCheckGuiThread(__func__, __FILE__, __LINE__))
#else
#define qorGuiThreadCheckMacro() static_cast<void>(0)
#endif

#endif
