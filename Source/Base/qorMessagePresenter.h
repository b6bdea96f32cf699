#ifndef qorMessagePresenter_h
#define qorMessagePresenter_h

/**
  Shows message boxes and modal questions. The application uses the GUI library's boxes;
  tests install a recorder so that nothing ever waits for a click.
*/
class qorMessagePresenter
{
public:
  virtual ~qorMessagePresenter() = default;

  /**
    Shows `message` under `caption` with the GUI library's style flags (buttons and icon)
    and answers the button that closed it (wxOK, wxYES, wxNO, wxCANCEL).
  */
  virtual int Show(const char *message, const char *caption, long style) = 0;

  /** The presenter in use; the GUI library's boxes until another is installed. */
  static qorMessagePresenter *GetPresenter();
  /** Installs a presenter (not owned); null restores the default one. */
  static void SetPresenter(qorMessagePresenter *presenter);
};

#endif
