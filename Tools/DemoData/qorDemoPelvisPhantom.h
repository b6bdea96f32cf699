#ifndef qorDemoPelvisPhantom_h
#define qorDemoPelvisPhantom_h

#include "qorDicomSeriesWriter.h"

#include <string>
#include <vector>

/**
  A synthetic pelvis with both hips in Hounsfield units, for the demonstration CT: hip bones
  (iliac wings, acetabula, pubic and ischial rami) and sacrum, both femurs (heads in their
  acetabula, necks, trochanters, shafts with marrow), soft tissue under a layer of fat, the
  bladder, some gas, and air around the body. Patient coordinates in mm, DICOM's axes: x
  towards the patient's left, y towards the back, z towards the head; the femoral head
  centres lie at z = 0, the iliac crests near z = 150, the femoral shafts reach z = -400.
*/
class qorDemoPelvisPhantom
{
public:
  qorDemoPelvisPhantom();

  /** The value at a point, with a small fixed noise. */
  float Sample(const double p[3]) const;

  /**
    Values of a slice of columns x rows samples, row after row: sample (i, j) lies at
    origin + i * columnSpacing * rowDirection + j * rowSpacing * columnDirection.
  */
  void FillSlice(const double origin[3],
                 const double orientation[6],
                 const double pixelSpacing[2],
                 int columns,
                 int rows,
                 float *values) const;

  /**
    Fits the series to the phantom: size x size samples over a field of 400 mm, the slices
    (count and spacing as set) centred on the hips and the lower pelvis.
  */
  static void FitSeries(qorDicomSeriesWriter::Settings &settings, int size);
  /** Writes the writer's series of the phantom into `folder`; the writer's result. */
  bool WriteSeries(qorDicomSeriesWriter &writer, const std::string &folder) const;

  /** Centre of the femoral head of a side (-1 right, +1 left). */
  static void GetFemoralHeadCenter(int side, double center[3]);
  /** Radius of the femoral heads in mm. */
  static double GetFemoralHeadRadius();

private:
  /** One piece of bone: a signed distance, a cortical shell and the value inside it. */
  struct Bone
  {
    enum Shape
    {
      Capsule,
      Cup,
      Plate
    };
    Shape Kind = Capsule;
    /** Capsule: segment a-b with radii Radius[0] at a and Radius[1] at b. Cup: centre a,
        opening towards b, inner and outer radius. Plate: triangle a, b, c, half thickness
        Radius[0]. */
    double A[3] = { 0, 0, 0 };
    double B[3] = { 0, 0, 0 };
    double C[3] = { 0, 0, 0 };
    double Radius[2] = { 0, 0 };
    double Cortex = 2.0;
    float Inside = 250.f;
    float Shell = 1100.f;
    double BoxMin[3] = { 0, 0, 0 };
    double BoxMax[3] = { 0, 0, 0 };

    double Distance(const double p[3]) const;
  };

  /** Tissue value of a point, given the bones near it. */
  float Value(const double p[3], const std::vector<const Bone *> &bones) const;

  std::vector<Bone> m_Bones;
};

#endif
