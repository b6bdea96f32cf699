#ifndef qorPrintManager_h
#define qorPrintManager_h

#include <wx/cmndata.h>

class qorVMEImage;
class qorView;

/**
  Prints the picture of a view or of an image node on one page, shows the print preview and
  runs the printer and page set-up dialogs. The printer settings and page margins last while
  the application runs.
*/
class qorPrintManager
{
public:
  /** Margins of 25 mm, minimum margins of 5 mm. */
  qorPrintManager();
  virtual ~qorPrintManager() = default;

  /** Prints the view after the print dialog; nothing without a view. */
  void OnPrint(qorView *view);
  /** Prints the image node after the print dialog; nothing without a node. */
  virtual void OnPrintImage(qorVMEImage *image);
  /** Opens the preview frame of the view's page; nothing without a view. */
  void OnPrintPreview(qorView *view);
  /** The printer dialog in set-up mode; its settings are kept, also when cancelled. */
  void OnPrintSetup();
  /** The page set-up dialog; its settings are kept, also when cancelled. */
  void OnPageSetup();

  const wxPrintData &GetPrintData() const { return m_PrintData; }
  const wxPageSetupDialogData &GetPageSetupData() const { return m_PageSetupData; }

private:
  void Print(qorView *view, qorVMEImage *image);

  wxPrintData m_PrintData;
  wxPageSetupDialogData m_PageSetupData;
};

#endif
