#ifndef vtkQORAnnotatedCubeActor_h
#define vtkQORAnnotatedCubeActor_h

#include <vtkProp3D.h>

class vtkActor;
class vtkAppendPolyData;
class vtkAssembly;
class vtkCubeSource;
class vtkFeatureEdges;
class vtkPropCollection;
class vtkTransform;
class vtkTransformFilter;
class vtkVectorText;

/**
  An orientation marker: a white unit cube centred at the origin with a letter on each face,
  drawn as flat white text just above the face and outlined in orange. The default letters
  name the patient directions of the world axes: "L" on +x, "R" on -x, "P" on +y, "A" on -y,
  "S" on +z, "I" on -z. The parts live in one assembly, which renders them and answers
  bounds and modification time; the letters are placed again at every opaque pass.
*/
class vtkQORAnnotatedCubeActor : public vtkProp3D
{
public:
  static vtkQORAnnotatedCubeActor *New();
  vtkTypeMacro(vtkQORAnnotatedCubeActor, vtkProp3D);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  vtkMTimeType GetMTime() override;
  void GetActors(vtkPropCollection *actors) override;
  double *GetBounds() override;
  /** Copies the face texts and the face-text scale of another cube actor, then the prop. */
  void ShallowCopy(vtkProp *prop) override;
  /** Places the letters, then renders the parts. */
  int RenderOpaqueGeometry(vtkViewport *viewport) override;
  /** Places the letters; the parts are opaque. */
  vtkTypeBool HasTranslucentPolygonalGeometry() override;
  void ReleaseGraphicsResources(vtkWindow *window) override;

  ///@{
  /** Size of the letters relative to the cube (default: 0.5); applied at once. */
  void SetFaceTextScale(double scale);
  vtkGetMacro(FaceTextScale, double);
  ///@}

  ///@{
  /** The letter of each face; null shows none. */
  vtkSetStringMacro(XPlusFaceText);
  vtkGetStringMacro(XPlusFaceText);
  vtkSetStringMacro(XMinusFaceText);
  vtkGetStringMacro(XMinusFaceText);
  vtkSetStringMacro(YPlusFaceText);
  vtkGetStringMacro(YPlusFaceText);
  vtkSetStringMacro(YMinusFaceText);
  vtkGetStringMacro(YMinusFaceText);
  vtkSetStringMacro(ZPlusFaceText);
  vtkGetStringMacro(ZPlusFaceText);
  vtkSetStringMacro(ZMinusFaceText);
  vtkGetStringMacro(ZMinusFaceText);
  ///@}

  ///@{
  /**
    Extra rotation, in degrees, of the two letters of the x, y or z faces about that axis
    (default: 0); 0 leaves the last rotation in place.
  */
  vtkSetMacro(XFaceTextRotation, double);
  vtkGetMacro(XFaceTextRotation, double);
  vtkSetMacro(YFaceTextRotation, double);
  vtkGetMacro(YFaceTextRotation, double);
  vtkSetMacro(ZFaceTextRotation, double);
  vtkGetMacro(ZFaceTextRotation, double);
  ///@}

  /** The cube, for its property. */
  vtkActor *GetCubeActor() { return this->CubeActor; }
  /** The outline of the letters, for its property. */
  vtkActor *GetTextEdgesActor() { return this->TextEdgesActor; }
  /** A face's letter actor, faces in the order x+, x-, y+, y-, z+, z-. */
  vtkActor *GetFaceActor(int face) { return this->FaceActors[face]; }

protected:
  vtkQORAnnotatedCubeActor();
  ~vtkQORAnnotatedCubeActor() override;

  /** Puts each face's letter on its face and outlines the placed letters. */
  void UpdateProps();

  vtkCubeSource *CubeSource;
  vtkActor *CubeActor;
  vtkAppendPolyData *AppendTextEdges;
  vtkFeatureEdges *ExtractTextEdges;
  vtkActor *TextEdgesActor;
  char *XPlusFaceText = nullptr;
  char *XMinusFaceText = nullptr;
  char *YPlusFaceText = nullptr;
  char *YMinusFaceText = nullptr;
  char *ZPlusFaceText = nullptr;
  char *ZMinusFaceText = nullptr;
  double FaceTextScale;
  double XFaceTextRotation = 0;
  double YFaceTextRotation = 0;
  double ZFaceTextRotation = 0;
  vtkVectorText *FaceVectorTexts[6];
  vtkActor *FaceActors[6];
  vtkTransformFilter *TransformFilter;
  vtkTransform *Transform;
  vtkAssembly *Assembly;

private:
  vtkQORAnnotatedCubeActor(const vtkQORAnnotatedCubeActor &) = delete;
  void operator=(const vtkQORAnnotatedCubeActor &) = delete;
};

#endif
