#ifndef jyaVolumeMaterial_h
#define jyaVolumeMaterial_h

#include "qorAttribute.h"

class vtkColorTransferFunction;
class vtkLookupTable;
class vtkPiecewiseFunction;
class vtkVolumeProperty;
class vtkVolumeProperty2;

/**
  How a volume is shown, kept under the attribute name "VolumeMaterialAttributes": a
  window/level lookup table for slices and the transfer functions and volume property for
  volume rendering, and a second volume property carrying the 2-D transfer function (never
  stored). The fields are public: the volume and slice pipes use them directly. A table range
  of (0, -1) marks a range that was never set.
*/
class jyaVolumeMaterial : public qorAttribute
{
  qorTypeMacro(jyaVolumeMaterial, qorAttribute);

public:
  ~jyaVolumeMaterial() override;

  /**
    Copies the fields and the points of the three transfer functions and updates the property,
    keeping the source's window and level; the table's entries and the 2-D property are not
    copied.
  */
  qorResult DeepCopy(const qorAttribute *other) override;
  /** Equal fields, numbers within the digits a document keeps; function points and table entries do
   * not count. */
  bool Equals(const qorAttribute *other) const override;

  /**
    Hands the transfer functions, interpolation and shading to the volume property and the
    ranges and number of values to the lookup table, then sets window and level from the
    table range.
  */
  void UpdateProp();
  /**
    Reads the lookup table back into the fields: hue and saturation ranges, number of values
    and, once it was set, the table range; then window and level from the table range.
  */
  void UpdateFromTables();

  /**
    The name, window and level, the lookup table's settings and entries, interpolation and
    shading, and the points of the opacity, gradient and colour functions.
  */
  qorResult InternalStore(qorStorageElement *element) override;
  /**
    Replaces the functions' points by the stored ones; window and level keep their stored
    values. 1 when the name is missing; other missing values keep their fields.
  */
  qorResult InternalRestore(qorStorageElement *element) override;

  vtkLookupTable *m_ColorLut;
  vtkPiecewiseFunction *m_OpacityTransferFunction;
  vtkPiecewiseFunction *m_GradientTransferFunction;
  vtkColorTransferFunction *m_ColorTransferFunction;
  vtkVolumeProperty *m_VolumeProperty;
  vtkVolumeProperty2 *m_VolumeProperty2;
  qorString m_MaterialName = "new material";
  double m_Level_LUT = 0.5;
  double m_Window_LUT = 1.0;
  double m_GammaCorrection = 1.0;
  double m_HueRange[2] = { 0.0, 0.6667 };
  double m_SaturationRange[2] = { 0.0, 1.0 };
  double m_TableRange[2] = { 0.0, -1.0 };
  int m_NumValues;
  int m_InterpolationType = 0;
  int m_Shade = 0;
  int m_NumOpacityValues = 0;
  int m_NumGradientValues = 0;

protected:
  jyaVolumeMaterial();

  /** Window and level from the table range. */
  void UpdateWindowLevel();
};

#endif
