#ifndef qorPipeIsosurfaceBase_h
#define qorPipeIsosurfaceBase_h

#include "qorIds.h"
#include "qorPipe.h"

#include <vtkSmartPointer.h> // For the owned VTK objects

class vtkActor;
class vtkDataSet;
class vtkQORContourVolumeMapper;
class vtkVolume;

/**
  What the iso-surface pipes share: a volume (image data or rectilinear grid, one scalar
  component) drawn as the surface of one value by a contour mapper in a `vtkVolume`, with the
  white corners of its box shown while selected, and a panel of contour value and opacity.
  The value starts where few enough of the mapper's blocks hold it (see `ChooseContourValue`).
  Panel changes re-render the views; a change of the node's output data hands the mapper the
  new data. Subclasses make the mapper.
*/
class qorPipeIsosurfaceBase : public qorPipe
{
  qorAbstractTypeMacro(qorPipeIsosurfaceBase, qorPipe);

public:
  /** Panel rows; subclasses number theirs after `ID_ALPHA`. */
  enum
  {
    ID_CONTOUR = MINID + 1,
    ID_ALPHA = MINID + 3
  };

  void Create(qorSceneNode *sceneNode) override;
  /** Shows the box corners while selected, as long as the surface is shown. */
  void Select(bool select) override;
  /** The contour and alpha rows. */
  qorGUI *CreateGui() override;

  /** The iso-value, single precision (default: 300 until `Create` chooses one). */
  double GetContourValue() const { return m_ContourValue; }
  /** Opacity of the surface, 0 to 1 (default: 1). */
  double GetAlpha() const { return m_Alpha; }

  /**
    The first value from the middle of [lo, hi] upward, in steps of a twentieth of the range,
    at which at most 30 % of the mapper's blocks hold the value; hi when none does. Single
    precision, never above hi once it steps; at most ten steps.
  */
  static float ChooseContourValue(vtkQORContourVolumeMapper *mapper, double lo, double hi);

  /** @name The props and the mapper, null before `Create` */
  ///@{
  vtkQORContourVolumeMapper *GetMapper() const;
  vtkVolume *GetVolume() const;
  vtkActor *GetOutlineActor() const;
  ///@}

protected:
  qorPipeIsosurfaceBase();

  /** The mapper of the pipe's kind. */
  virtual vtkSmartPointer<vtkQORContourVolumeMapper> NewMapper() = 0;
  /** Rows after the contour and alpha ones; the base has none. */
  virtual void AddRows(qorGUI *gui) {}
  /**
    The contour and alpha rows set the mapper and re-render; subclasses handle their rows
    after them and leave the rest to this. Nothing before `Create`.
  */
  void OnPanelEvent(int id) override;
  /** A change of the node's output data hands the mapper the new data. */
  void OnNodeEvent(int id) override;
  /** The node's output data brought up to date; null without. */
  vtkDataSet *UpdatedData();

  vtkSmartPointer<vtkQORContourVolumeMapper> m_Mapper;
  vtkSmartPointer<vtkVolume> m_Volume;
  vtkSmartPointer<vtkActor> m_OutlineActor;
  double m_ContourValue = 300.0;
  double m_Alpha = 1.0;
};

#endif
