#ifndef qorDesktopHelpers_h
#define qorDesktopHelpers_h

#include <string>
#include <vector>

class qorString;
class wxBitmap;
class wxColour;
class wxWindow;

/**
  Where framework and application code touch the desktop: file choosers that remember the
  last folder, the application's folders, a palette for new objects, two bitmap treatments
  and decimal rounding. Choosers and bitmaps belong to the GUI thread. Text arguments may be
  null, meaning empty.
*/

/**
  An existing file, or the empty text when cancelled. The chooser starts in `initialPath`
  when it is a folder, else in its folder part.
*/
std::string qorGetOpenFile(const char *initialPath,
                           const char *wildcard,
                           const char *message = nullptr,
                           wxWindow *parent = nullptr);
/** Appends the chosen existing files to `files` (nothing when cancelled). */
void qorGetOpenMultiFiles(const char *initialPath,
                          const char *wildcard,
                          std::vector<std::string> &files,
                          const char *message = nullptr,
                          wxWindow *parent = nullptr);
/**
  A file to write, or the empty text when cancelled. A path with an extension that is not a
  folder is proposed as the file: its folder shown and its name preset. Any other path is the
  folder the chooser starts in, with "NewFile" preset.
*/
std::string qorGetSaveFile(const char *initialPath,
                           const char *wildcard,
                           const char *message = nullptr,
                           wxWindow *parent = nullptr,
                           bool askOverwrite = true);

/** The configuration value "LastUserFolder"; the documents folder when there is none. */
std::string qorGetLastUserFolder();
/** Remembers `path` when it is a folder, else its folder part when that exists. */
void qorSetLastUserFolder(const qorString &path);
/** The user's data folder for this application ($XDG_DATA_HOME/<application>). */
std::string qorGetAppDataDirectory();
/** The installation folder: the parent of the folder holding the executable. */
std::string qorGetApplicationDirectory();
/**
  The folder of the files the application ships (pictures, the demonstration database,
  templates): "Config" in the application folder, where the build tree keeps it, else
  "share/<application>/Config" there, where an installation puts it.
*/
std::string qorGetConfigDirectory();
/** The user's documents folder: the XDG documents folder, else home followed by "/Documents". */
std::string qorGetDocumentsDirectory();
/**
  True for a regular file (symbolic links followed). Files are read only after this test: a
  FIFO or a device would block the reader or never end.
*/
bool qorIsRegularFile(const char *path);
/**
  The text as a person can read it and the GUI toolkit takes it, valid UTF-8 whatever its
  bytes: its UTF-8 characters as they are; each byte that is not part of one (overlong forms,
  surrogates and values beyond U+10FFFF included) as "\xF4", a stand-in of its own, so names
  stay apart; each control character other than the line break and the tab as "\x1B", or as
  "\u0085" from U+0080 on, so no terminal runs it.
*/
std::string qorPrintableText(const std::string &text);
/** True when every byte of the text is part of a valid UTF-8 character, as read above. */
bool qorIsValidUtf8(const std::string &text);
/**
  A name for a folder made after the file `fileName`: the name without its extension, with
  each byte that is not part of valid UTF-8, each control character, '/' and the backslash
  replaced by '_', cut at the end of a character to at most `length` bytes. A name that
  needs none of this stays as it is.
*/
std::string qorSafeFolderName(const std::string &fileName, size_t length);
/**
  True when the program runs a GUI application object. A console program has none, or only
  a console one, and must not be treated as a GUI one (wxTheApp would cast it to one).
*/
bool qorHasGUIApplication();

/** The next of 16 distinct light colours; sixteen calls give each palette entry once. */
wxColour qorRandomColour();
/** A copy in which every pixel below white in all channels takes hue 210 and saturation 127,
    keeping its lightness. */
wxBitmap qorTintBitmap(const wxBitmap &bitmap);
/** A copy faded towards white: each channel v becomes 255 - (255 - v) * level. */
wxBitmap qorWhiteFade(const wxBitmap &bitmap, double level);

/** `value` rounded half away from zero to `digits` decimals. */
double qorRoundToPrecision(double value, int digits);
/** The same with the scaled value held in single precision. */
float qorRoundToPrecisionFloat(float value, int digits);

#endif
