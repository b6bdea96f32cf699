#ifndef jyaMaterial_h
#define jyaMaterial_h

#include "qorAttribute.h"

#include <vtkSmartPointer.h> // For the held texture image

#include <memory>

class vtkImageData;
class vtkLookupTable;
class vtkProperty;
class wxBitmap;

/**
  How a surface-like node is drawn, kept under the attribute name "MaterialAttributes": the
  values of a VTK surface property, a colour lookup table or a texture, and a small preview
  picture. The fields are public: the visual pipes read and write them and then call
  UpdateProp, which carries them into the property and the table the pipes hand to their
  actors.
*/
class jyaMaterial : public qorAttribute
{
  qorTypeMacro(jyaMaterial, qorAttribute);

public:
  /** The kinds of material. */
  enum MaterialTypes
  {
    USE_VTK_PROPERTY = 0,
    USE_LOOKUPTABLE = 1,
    USE_TEXTURE = 2
  };

  /** The preview picture's width and height in pixels. */
  static constexpr int ICON_SIZE = 25;

  ~jyaMaterial() override;

  /**
    Copies every field (the texture image is shared) and updates the property; neither the
    lookup table's entries nor the preview picture are copied.
  */
  qorResult DeepCopy(const qorAttribute *other) override;
  /**
    Equal fields, numbers within the digits a document keeps. Table entries, pictures and the
    texture image do not count: the image is the tree's data, never stored, so a restored or copied
    material holds another.
  */
  bool Equals(const qorAttribute *other) const override;

  /**
    Copies the fields into the surface property and the lookup table. The table's entries are
    rebuilt only when none was set since its last build, so entries read from a document or set
    by a pipe survive.
  */
  virtual void UpdateProp();
  /** Reads the lookup table's ranges and number of values back into the fields. */
  void UpdateFromLut();

  /**
    Renders a lit sphere with the material into a new ICON_SIZE x ICON_SIZE preview picture,
    which replaces the previous one. The material owns the picture.
  */
  wxBitmap *MakeIcon();
  /** The picture of the last MakeIcon; null before the first. */
  wxBitmap *GetIcon() const { return m_Icon.get(); }

  ///@{
  /** The texture image, held by the material and shown when the type is USE_TEXTURE (default:
   * none). */
  void SetMaterialTexture(vtkImageData *image);
  vtkImageData *GetMaterialTexture() const;
  ///@}
  ///@{
  /** The id of the node holding the texture image, -1 for none (default: -1). */
  void SetMaterialTextureID(int id);
  int GetMaterialTextureID() const { return m_TextureID; }
  ///@}

  /**
    The name, the colours and coefficients, the lookup table's settings and entries for a
    table material, the texture's node id and mapping for a texture material, and the type.
  */
  qorResult InternalStore(qorStorageElement *element) override;
  /** 1 when the name is missing; other missing values keep their fields. */
  qorResult InternalRestore(qorStorageElement *element) override;

  vtkProperty *m_Prop;
  vtkLookupTable *m_ColorLut;
  qorString m_MaterialName = "new material";
  double m_Value = 1.0;
  double m_Ambient[3] = { 1, 1, 1 };
  double m_AmbientIntensity = 0.0;
  /** Successive materials take successive colours of the framework's palette. */
  double m_Diffuse[3];
  double m_DiffuseIntensity = 1.0;
  double m_Specular[3] = { 1, 1, 1 };
  double m_SpecularIntensity = 0.0;
  double m_SpecularPower = 0.0;
  double m_Opacity = 1.0;
  /** A VTK representation code: 0 points, 1 wireframe, 2 surface. */
  double m_Representation = 2.0;
  double m_HueRange[2] = { 0.0, 0.6667 };
  double m_SaturationRange[2] = { 0.0, 1.0 };
  double m_TableRange[2] = { 0.0, 1.0 };
  int m_NumValues = 128;
  int m_MaterialType = USE_VTK_PROPERTY;
  int m_TextureMappingMode = 0;

protected:
  jyaMaterial();

  std::unique_ptr<wxBitmap> m_Icon;
  vtkSmartPointer<vtkImageData> m_TextureImage;
  int m_TextureID = -1;
};

#endif
