#ifndef qorVMELandmark_h
#define qorVMELandmark_h

#include "qorVMEGenericAbstract.h"

#include <vtkSmartPointer.h> // For the held point

class jyaMaterial;
class vtkPolyData;

/**
  A named point of interest living in a landmark cloud. Its position and its visibility both
  vary with time and both live in its pose: the position is the pose's translation, and a
  hidden landmark's pose has a zero diagonal (a visible one, scale 1). The cloud it lives in
  draws it, with the cloud's sphere radius, resolution and material.
*/
class qorVMELandmark : public qorVMEGenericAbstract
{
  qorTypeMacro(qorVMELandmark, qorVMEGenericAbstract);

public:
  ~qorVMELandmark() override;

  /** Keeps the old name, with a warning box, when the cloud has a landmark of the new one. */
  void SetName(const char *name) override;
  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The cloud takes the radius and resolution of the source's cloud, when it has one. */
  qorResult DeepCopy(qorVME *source) override;
  /** Also the clouds' radii and resolutions, and the visibility now. */
  bool Equals(qorVME *node) override;

  /** Sets the time, then refreshes the output and the position shown in the panel. */
  void SetTimeStamp(double t) override;
  using qorVME::SetAbsMatrix;
  /** Also moves the landmark's point in its cloud, at the matrix's time (making it visible). */
  void SetAbsMatrix(const qorMatrix &matrix) override;
  /**
    Only a landmark cloud that has no landmark of this one's name (so not the cloud holding
    it), or no parent at all.
  */
  bool CanReparentTo(qorVME *parent) override;
  qorString GetVisualPipe() override { return qorString("qorPipeLandmarkCloud"); }
  /** The node's panel (without "crypt"), then its absolute position now. */
  qorGUI *CreateGui() override;

  /**
    Keeps only the matrix's translation, puts the landmark's visibility at the matrix's time
    into the diagonal, and stores it as the pose there.
  */
  virtual void SetMatrixKeepingVisibility(qorMatrix &matrix);

  /** The absolute position at time t; QOR_OK. */
  int GetPoint(double xyz[3], double t = -1);
  /** The local pose at time t becomes the position, without rotation (so visible); QOR_OK. */
  int SetPoint(const double xyz[3], double t = -1);
  /** Whether the pose at time t has a non-zero diagonal. */
  bool GetLandmarkVisibility(double t = -1);
  /** Writes the visibility into the pose at time t, unless it is already so; QOR_OK. */
  int SetLandmarkVisibility(bool visible, double t = -1);

  /**
    The cloud's "MaterialAttributes" when it has one, else the landmark's own, made when
    missing; handed to the output.
  */
  jyaMaterial *GetMaterial();
  /** The cloud's sphere radius; -1 when the parent is not a cloud. */
  double GetRadius();
  /** The cloud's sphere resolution; -1 when the parent is not a cloud. */
  int GetSphereResolution();

  /** The tree picture of landmark nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMELandmark();

  qorResult InternalInitialize() override;
  /** Writes the visibility now into the point's scalar. */
  void InternalPreUpdate() override;
  /** Refreshes the position shown in the panel. */
  void InternalUpdate() override;

  /** Hands the point to the custom data pipe, unless it has it. */
  void SetUpDataPipe();
  void UpdatePositionTexts();

  /** One point at the origin, no cells, and one bit: the visibility now. */
  vtkSmartPointer<vtkPolyData> m_Polydata;
  /** The absolute position now, as the panel shows it. */
  qorString m_Position[3];
};

#endif
