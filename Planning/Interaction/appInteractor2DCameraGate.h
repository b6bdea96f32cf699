#ifndef appInteractor2DCameraGate_h
#define appInteractor2DCameraGate_h

#include "qorEventInteraction.h"
#include "qorInteractorPER.h"

/**
  Lets a 2-D measure interactor share the mouse with the ordinary router: a press with Ctrl
  held measures, a press without it picks, selects and moves the camera as in any view. The
  choice is made at the press and lasts until that button is released, so letting go of Ctrl
  during a drag still finishes the measure. Where the measure takes every button, a Ctrl press
  of the right button measures as the left one; otherwise the right button is always the
  router's.
*/
template<class Measure>
class appInteractor2DCameraGate : public Measure
{
public:
  /** True from a press without Ctrl until that button is released. */
  bool GetCameraMode() const { return m_CameraMode; }

protected:
  void DecideCameraMode(qorEventInteraction *event) { m_CameraMode = !event->GetModifier(1); }

  void ForwardButtonDown(qorEventInteraction *event) override
  {
    if (m_CameraMode)
    {
      this->qorInteractorPER::ForwardButtonDown(event);
    }
    else
    {
      Measure::ForwardButtonDown(event);
    }
  }
  void ForwardButtonUp(qorEventInteraction *event) override
  {
    if (m_CameraMode)
    {
      this->qorInteractorPER::ForwardButtonUp(event);
    }
    else
    {
      Measure::ForwardButtonUp(event);
    }
  }
  void OnLeftButtonDown(qorEventInteraction *event) override
  {
    DecideCameraMode(event);
    if (m_CameraMode)
    {
      this->qorInteractorPER::OnLeftButtonDown(event);
    }
    else
    {
      Measure::OnLeftButtonDown(event);
    }
  }
  void OnLeftButtonUp(qorEventInteraction *event) override
  {
    if (m_CameraMode)
    {
      this->qorInteractorPER::ForwardButtonUp(event);
    }
    else
    {
      Measure::OnLeftButtonUp(event);
    }
    m_CameraMode = false;
  }
  void OnMiddleButtonDown(qorEventInteraction *event) override
  {
    DecideCameraMode(event);
    ForwardButtonDown(event);
  }
  void OnMiddleButtonUp(qorEventInteraction *event) override
  {
    ForwardButtonUp(event);
    m_CameraMode = false;
  }
  void OnRightButtonDown(qorEventInteraction *event) override
  {
    if (!this->m_EveryButton)
    {
      this->qorInteractorPER::OnRightButtonDown(event);
      return;
    }
    DecideCameraMode(event);
    if (m_CameraMode)
    {
      this->qorInteractorPER::OnRightButtonDown(event);
    }
    else
    {
      OnLeftButtonDown(event);
    }
  }
  void OnRightButtonUp(qorEventInteraction *event) override
  {
    if (!this->m_EveryButton)
    {
      this->qorInteractorPER::OnRightButtonUp(event);
      return;
    }
    if (m_CameraMode)
    {
      this->qorInteractorPER::OnRightButtonUp(event);
    }
    else
    {
      OnLeftButtonUp(event);
    }
    m_CameraMode = false;
  }
  void OnMove(qorEventInteraction *event) override
  {
    if (m_CameraMode)
    {
      this->qorInteractorPER::OnMove(event);
    }
    else
    {
      Measure::OnMove(event);
    }
  }

  bool m_CameraMode = false;
};

#endif
