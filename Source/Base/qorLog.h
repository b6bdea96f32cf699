#ifndef qorLog_h
#define qorLog_h

#include <sstream>

#if defined(__GNUC__)
#define QOR_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QOR_PRINTF_FORMAT(fmt, args)
#endif

/**
  Formats one message and writes it to the log. Safe from any thread. Every log target gets the
  same valid UTF-8: each byte that is not part of a valid UTF-8 character is shown as "\xF4",
  a control character other than the line break and the tab as "\x1B", or as "\u0085" from
  U+0080 on.
*/
void qorLogMessage(const char *format, ...) QOR_PRINTF_FORMAT(1, 2);
/** Modal box captioned "Error Message". */
void qorErrorMessage(const char *format, ...) QOR_PRINTF_FORMAT(1, 2);
/** Modal box captioned "Warning Message". */
void qorWarningMessage(const char *format, ...) QOR_PRINTF_FORMAT(1, 2);
/** Modal box captioned "Information". */
void qorMessage(const char *format, ...) QOR_PRINTF_FORMAT(1, 2);

/** True when |a - b| <= |a / 1e15|: the tolerance is relative to the first argument only. */
bool qorEquals(double a, double b);
/** True when the first `count` values of both arrays are equal under `qorEquals`. */
bool qorEquals(const double *a, const double *b, int count);
/** Suspends the calling thread. */
void qorSleep(int milliseconds);
/** Lets the GUI process pending events, unless a yield is already running. */
void qorYield();
/** The guard shared by `qorYield` and the file choosers. */
bool &qorYieldGuard();

/** The framework's error and warning form: "Error in: file, line N", line break, message, line break. */
/** The stream lives in a function of its own, so that recursive callers keep small frames. */
#define qorReportMacro(kind, message)                                                           \
  do                                                                                           \
  {                                                                                            \
    [&]() __attribute__((noinline)) {                                                          \
      std::ostringstream qorReportStream_;                                                     \
      qorReportStream_ << kind " in: " << __FILE__ << ", line " << __LINE__ << "\n"            \
                       << message << "\n";                                                     \
      qorLogMessage("%s", qorReportStream_.str().c_str());                                     \
    }();                                                                                       \
  } while (false)

#define qorErrorMacro(message) qorReportMacro("Error", message)
#define qorWarningMacro(message) qorReportMacro("Warning", message)

#endif
