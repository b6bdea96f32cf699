#ifndef qorPipeSurfaceTextured_h
#define qorPipeSurfaceTextured_h

#include "qorPipe.h"
#include "qorSmartPointer.h"

#include <vtkSmartPointer.h> // For the held pipeline

#include <memory>

class jyaMaterial;
class qorAxes;
class qorEvent;
class qorGUIMaterialButton;
class qorLODActor;
class vtkActor;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkTexture;

/**
  Draws a surface node's polydata with its material: the material's surface property, its
  colour table, or a texture, either the picture the material holds or the image of the node
  whose id it names. Data without texture coordinates gets them from the material's mapping
  mode. It is the slicer's pipe, whose output is a textured plane. While selected the white
  corners of the surface and the node's axes show; in a view with a back renderer the surface
  is drawn behind, with an invisible copy in front to be seen and picked.
*/
class qorPipeSurfaceTextured : public qorPipe
{
  qorTypeMacro(qorPipeSurfaceTextured, qorPipe);

public:
  /** The panel's rows; no row carries ID_TEXTURE_MAPPING_MODE. */
  enum
  {
    ID_SCALAR_VISIBILITY = 13234,
    ID_RENDERING_DISPLAY_LIST,
    ID_CHOOSE_TEXTURE,
    ID_TEXTURE_MAPPING_MODE,
    ID_USE_VTK_PROPERTY,
    ID_USE_TEXTURE,
    ID_USE_LOOKUP_TABLE,
    ID_LUT,
    ID_ENABLE_LOD
  };

  /** Draws the node's surface; a node without surface output draws nothing. */
  void Create(qorSceneNode *sceneNode) override;
  /** The outline and the axes show while selected, when the surface is shown. */
  void Select(bool select) override;
  /** A texture material colours the scalars over its table's range. */
  void UpdateProperty(bool fromTag = false) override;
  /**
    "displaylist", "scalar vis.", "property" with the material button, "texture" with its
    chooser, "lut" with the table and "LOD".
  */
  qorGUI *CreateGui() override;

  /** @name Which parts of the material the surface uses, as the panel sets them */
  ///@{
  bool GetUseVTKProperty() const { return m_UseVTKProperty != 0; }
  bool GetUseTexture() const { return m_UseTexture != 0; }
  bool GetUseLookupTable() const { return m_UseLookupTable != 0; }
  bool GetScalarVisibility() const { return m_ScalarVisibility != 0; }
  bool GetEnableLOD() const { return m_EnableLOD != 0; }
  ///@}

  ///@{
  /** The node's axes show while it is selected (default: on). */
  void SetShowAxes(bool show);
  bool GetShowAxes() const { return m_ShowAxes != 0; }
  ///@}

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkPolyDataMapper *GetMapper() const;
  qorLODActor *GetActor() const;
  qorLODActor *GetOutlineActor() const;
  /** Only in a view with a back renderer. */
  vtkActor *GetGhostActor() const;
  vtkTexture *GetTexture() const;
  /** Only in a view with a front renderer. */
  qorAxes *GetAxes() const { return m_Axes.get(); }
  ///@}

protected:
  qorPipeSurfaceTextured();
  ~qorPipeSurfaceTextured() override;

  /** The panel's rows; other rows go to the listener. */
  void OnPanelEvent(int id) override;
  /** A data update of the node reads the material again. */
  void OnNodeEvent(int id) override;

  /** Feeds the mapper the data with coordinates of the material's mapping mode. */
  void GenerateTextureMapCoordinate(vtkPolyData *data);
  /** Sets the texture's picture from the material; logs and leaves it when there is none. */
  bool SetTextureImage();
  /** The node chooser picks an image whose picture becomes the texture. */
  void ChooseTexture(qorEvent *event);

  vtkSmartPointer<vtkTexture> m_Texture;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<qorLODActor> m_Actor;
  vtkSmartPointer<qorLODActor> m_OutlineActor;
  vtkSmartPointer<vtkActor> m_GhostActor;
  qorSmartPointer<jyaMaterial> m_Material;
  int m_UseVTKProperty = 1;
  int m_UseTexture = 0;
  int m_UseLookupTable = 0;
  int m_EnableLOD = 0;
  int m_ShowAxes = 1;
  int m_ScalarVisibility = 0;
  int m_ShowSelection = 1;
  /** Kept for the panel's row: the renderer decides how it keeps geometry. */
  int m_DisplayList = 0;

private:
  std::unique_ptr<qorAxes> m_Axes;
  /** Held for the panel: its row goes with the panel. */
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;
};

#endif
