#include "qorGUIFileHistory.h"

#include "qorDesktopHelpers.h"
#include "qorString.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char FileUriStart[] = "file://";

/** Whether a URI's path may hold the byte as it is (letters, digits, '/' and a few marks). */
bool IsUriPathByte(unsigned char byte)
{
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || (byte != '\0' && std::strchr("/-._~!$&'()*+,;=:@", byte));
}

/** The value of a hexadecimal digit, -1 for any other character. */
int HexValue(char digit)
{
  if (digit >= '0' && digit <= '9')
  {
    return digit - '0';
  }
  if (digit >= 'A' && digit <= 'F')
  {
    return digit - 'A' + 10;
  }
  if (digit >= 'a' && digit <= 'f')
  {
    return digit - 'a' + 10;
  }
  return -1;
}
} // namespace

// The base class rather than the platform's file history: that one also hands every path to
// the desktop's shared list of recent documents, and project paths name patients.
qorGUIFileHistory::qorGUIFileHistory()
  : wxFileHistoryBase(MAX_FILES, FIRST_ID)
{
}

wxString qorGUIFileHistory::GetLabel(size_t index, const wxString &entry)
{
  return wxString::Format("&%d %s",
                          static_cast<int>(index + 1),
                          wxString::FromUTF8(qorPrintableText(FromEntry(entry).GetCStr())));
}

wxString qorGUIFileHistory::ToEntry(const qorString &fileName)
{
  const std::string name = fileName.GetCStr() ? fileName.GetCStr() : "";
  // The toolkit's own check lets surrogates through, which it then cannot convert back.
  if (qorIsValidUtf8(name) && name.compare(0, 5, "file:") != 0)
  {
    return wxString::FromUTF8(name);
  }
  // The configuration file holds text: a name that is not UTF-8 goes in as the URI desktops
  // write for such names, whose escapes no plain name can be mistaken for.
  std::string uri = FileUriStart;
  for (const char c : name)
  {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (IsUriPathByte(byte))
    {
      uri += c;
    }
    else
    {
      char escape[4];
      std::snprintf(escape, sizeof(escape), "%%%02X", byte);
      uri += escape;
    }
  }
  return wxString::FromUTF8(uri);
}

qorString qorGUIFileHistory::FromEntry(const wxString &entry)
{
  const std::string text = entry.utf8_string();
  if (text.compare(0, sizeof(FileUriStart) - 1, FileUriStart) != 0)
  {
    return qorString(text.c_str());
  }
  std::string name;
  for (size_t at = sizeof(FileUriStart) - 1; at < text.size(); ++at)
  {
    const int high = text[at] == '%' && at + 2 < text.size() ? HexValue(text[at + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[at + 2]) : -1;
    if (low >= 0)
    {
      name += static_cast<char>(high << 4 | low);
      at += 2;
    }
    else
    {
      name += text[at];
    }
  }
  return qorString(name.c_str());
}

void qorGUIFileHistory::AddFile(const qorString &fileName)
{
  const wxString entry = ToEntry(fileName);
  for (size_t i = 0; i < m_fileHistory.GetCount(); ++i)
  {
    if (m_fileHistory[i] == entry)
    {
      RemoveFileFromHistory(i);
      break;
    }
  }
  const size_t count = m_fileHistory.GetCount();
  if (count == m_fileMaxFiles)
  {
    // The last menu item stays: it shows the file that moves into last place.
    m_fileHistory.RemoveAt(count - 1);
  }
  else
  {
    for (wxList::compatibility_iterator node = m_fileMenus.GetFirst(); node; node = node->GetNext())
    {
      static_cast<wxMenu *>(node->GetData())
        ->Append(GetBaseId() + static_cast<int>(count), _("[EMPTY]"));
    }
  }
  m_fileHistory.Insert(entry, 0);
  RefreshLabels();
}

qorString qorGUIFileHistory::GetFile(size_t index) const
{
  return FromEntry(m_fileHistory[index]);
}

void qorGUIFileHistory::AddFileToHistory(const wxString &file)
{
  AddFile(qorString(file));
}

void qorGUIFileHistory::RemoveFileFromHistory(size_t index)
{
  if (index >= m_fileHistory.GetCount())
  {
    return;
  }
  m_fileHistory.RemoveAt(index);
  const size_t count = m_fileHistory.GetCount();
  for (wxList::compatibility_iterator node = m_fileMenus.GetFirst(); node; node = node->GetNext())
  {
    wxMenu *menu = static_cast<wxMenu *>(node->GetData());
    for (size_t i = index; i < count; ++i)
    {
      if (wxMenuItem *item = menu->FindItem(GetBaseId() + static_cast<int>(i)))
      {
        item->SetItemLabel(GetLabel(i, m_fileHistory[i]));
      }
    }
    if (wxMenuItem *last = menu->FindItem(GetBaseId() + static_cast<int>(count)))
    {
      menu->Destroy(last);
    }
  }
}

void qorGUIFileHistory::AddFilesToMenu()
{
  for (wxList::compatibility_iterator node = m_fileMenus.GetFirst(); node; node = node->GetNext())
  {
    AddFilesToMenu(static_cast<wxMenu *>(node->GetData()));
  }
}

void qorGUIFileHistory::AddFilesToMenu(wxMenu *menu)
{
  for (size_t i = 0; i < m_fileHistory.GetCount(); ++i)
  {
    const wxString label = GetLabel(i, m_fileHistory[i]);
    if (menu->FindItem(label) == wxNOT_FOUND)
    {
      menu->Append(GetBaseId() + static_cast<int>(i), label);
    }
  }
}

void qorGUIFileHistory::Load(const wxConfigBase &config)
{
  while (m_fileHistory.GetCount() > 0)
  {
    RemoveFileFromHistory(m_fileHistory.GetCount() - 1);
  }
  wxString file;
  while (m_fileHistory.GetCount() < m_fileMaxFiles &&
         config.Read(wxString::Format("file%d", static_cast<int>(m_fileHistory.GetCount() + 1)),
                     &file) &&
         !file.empty())
  {
    m_fileHistory.Add(file);
  }
  AddFilesToMenu();
}

void qorGUIFileHistory::RefreshLabels()
{
  for (wxList::compatibility_iterator node = m_fileMenus.GetFirst(); node; node = node->GetNext())
  {
    wxMenu *menu = static_cast<wxMenu *>(node->GetData());
    for (size_t i = 0; i < m_fileHistory.GetCount(); ++i)
    {
      if (wxMenuItem *item = menu->FindItem(GetBaseId() + static_cast<int>(i)))
      {
        item->SetItemLabel(GetLabel(i, m_fileHistory[i]));
      }
    }
  }
}
