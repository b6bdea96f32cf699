#include "qorLogicStartUp.h"

#include "qorLog.h"
#include "qorLogicProjectFiles.h"
#include "qorLogicWithManagers.h"
#include "qorOpManager.h"
#include "qorVMEManager.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/splash.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace
{
/** More than any picture that fits a screen takes as a BMP file. */
constexpr off_t MaxSplashFileBytes = 256 << 20;

int32_t ReadLittleEndian(const std::string &data, size_t at, size_t bytes)
{
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i)
  {
    value |= static_cast<uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
  }
  // Widths and heights are signed: a 16-bit field is widened with its sign.
  return bytes == 2 ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
}

/** The whole file when it is a regular one of a picture's size; never waits on a pipe. */
bool ReadRegularFile(const std::string &file, std::string &data)
{
  const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0)
  {
    return false;
  }
  struct stat status = {};
  bool read = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
              status.st_size <= MaxSplashFileBytes;
  if (read)
  {
    data.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (read && done < data.size())
    {
      const ssize_t got = ::read(descriptor, &data[done], data.size() - done);
      read = got > 0;
      done += read ? static_cast<size_t>(got) : 0;
    }
  }
  close(descriptor);
  return read;
}

/** Whether the BMP header declares a picture that fits the screen. */
bool FitsTheScreen(const std::string &data)
{
  if (data.size() < 26 || data.compare(0, 2, "BM") != 0)
  {
    return false;
  }
  // The oldest header holds 16-bit sizes, every later one 32-bit sizes.
  const bool oldest = ReadLittleEndian(data, 14, 4) == 12;
  const int32_t width = ReadLittleEndian(data, 18, oldest ? 2 : 4);
  const int32_t height = ReadLittleEndian(data, oldest ? 20 : 22, oldest ? 2 : 4);
  const wxSize screen = wxGetDisplaySize();
  // A negative height only says the rows run from the top.
  return width > 0 && height != 0 && height != INT32_MIN && width <= screen.GetWidth() &&
         std::abs(height) <= screen.GetHeight();
}
} // namespace

qorLogicStartUp::qorLogicStartUp(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

void qorLogicStartUp::ShowSplashScreen(const wxBitmap &picture)
{
  // A picture that could not be read has nothing to show.
  if (!picture.IsOk())
  {
    return;
  }
  new wxSplashScreen(picture,
                     wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                     2000,
                     nullptr,
                     wxID_ANY,
                     wxDefaultPosition,
                     wxDefaultSize,
                     wxSIMPLE_BORDER | wxSTAY_ON_TOP);
  qorYield();
}

wxBitmap qorLogicStartUp::ReadSplashPicture(const std::string &file)
{
  std::string data;
  if (!ReadRegularFile(file, data) || !FitsTheScreen(data))
  {
    return wxBitmap();
  }
  // A damaged picture only means no splash; the GUI library need not report it.
  wxLogNull quiet;
  wxMemoryInputStream stream(data.data(), data.size());
  wxImage picture;
  if (!picture.LoadFile(stream, wxBITMAP_TYPE_BMP) || !picture.IsOk())
  {
    return wxBitmap();
  }
  return wxBitmap(picture);
}

void qorLogicStartUp::OpenCommandLine(int argc, char **argv)
{
  const std::string option = qorLogicWithManagers::COMMAND_LINE_OPERATION;
  if (qorVMEManager *nodes = m_Logic.GetVMEManager())
  {
    // The argument is a project file or nothing: it is never taken for an operation's name.
    const char *file = argc >= 2 && argv ? argv[1] : nullptr;
    if (file && file != option)
    {
      m_Logic.GetProjectFiles().OpenCommandLine(file);
    }
    else
    {
      nodes->NewProject();
    }
  }
  if (argc >= 3 && argv && argv[1] == option)
  {
    RunOperation(argv[2], argc - 3, argv + 3);
  }
}

void qorLogicStartUp::RunOperation(const char *typeName, int count, char **words)
{
  qorOpManager *operations = m_Logic.GetOpManager();
  if (!operations)
  {
    return;
  }
  if (m_AllowedOperations.count(typeName) == 0)
  {
    qorLogMessage("The operation %s may not be run from the command line.", typeName);
    return;
  }
  std::string parameters;
  for (int i = 0; i < count; ++i)
  {
    parameters += (i ? " " : "") + std::string(words[i]);
  }
  operations->OpRunByName(typeName, parameters.c_str());
}
