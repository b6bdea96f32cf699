#ifndef qorPipeVolumeSliceNotInterpolated_h
#define qorPipeVolumeSliceNotInterpolated_h

#include "qorIds.h"
#include "qorPipeSlice.h"

#include <vtkSmartPointer.h> // For the owned VTK objects

#include <vector>

class vtkActor;
class vtkDataSet;
class vtkDataSetMapper;
class vtkImageActor;
class vtkImageMapToColors;
class vtkImageShiftScale;
class vtkLookupTable;
class vtkQORVolumeSlicerNotInterpolated;

/**
  Shows one axis-aligned slice of a grey volume exactly as stored: no interpolation, no
  resampling. The slicer cuts the volume at the grid plane nearest the pipe's origin. Image
  pieces go to the view's front renderer as image actors, their values rescaled to 0..255 and
  coloured through a copy of the material's table moved to that scale, each under a faint
  rectangle in the front assembly; a rectilinear slice is drawn through the material's own
  table. The slice starts at the volume's first plane across z and moves only through the
  panel (`SetSlice` just stores the plane), so views need not set the pipe up.
*/
class qorPipeVolumeSliceNotInterpolated : public qorPipeSlice
{
  qorTypeMacro(qorPipeVolumeSliceNotInterpolated, qorPipeSlice);

public:
  /** Panel rows. */
  enum
  {
    ID_LUT = MINID + 1,
    ID_AXIS,
    ID_SLICE
  };

  /** Takes the material's table and cuts the volume's first plane on the slice axis. */
  void Create(qorSceneNode *sceneNode) override;
  /**
    The lookup table, the axis and the slice position, when asked for with `SetShowGui`; else
    an empty panel.
  */
  qorGUI *CreateGui() override;

  ///@{
  /** Whether the panel has rows (default: off). */
  void SetShowGui(bool show) { m_ShowGui = show; }
  bool GetShowGui() const { return m_ShowGui; }
  ///@}

  /** Axis across the slice: 0 x, 1 y, 2 z (default: 2). */
  int GetSliceAxis() const { return m_SliceAxis; }
  /** Coordinate of the slice on its axis. */
  double GetSlicePosition() const { return m_SlicePosition; }
  /**
    Whether the pieces' values and the table are moved to 0..255: not for a volume of exactly
    that range, nor for a constant one.
  */
  bool GetRescale() const;

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkQORVolumeSlicerNotInterpolated *GetSlicer() const;
  /** The material's table moved to the pieces' 0..255 scale. */
  vtkLookupTable *GetScaledLookupTable() const;
  /** Pieces shown, as many as the slicer gave (none for a rectilinear slice). */
  int GetNumberOfPieces() const { return static_cast<int>(m_Pieces.size()); }
  vtkImageShiftScale *GetShiftScale(int piece) const;
  vtkImageMapToColors *GetMapToColors(int piece) const;
  vtkImageActor *GetImageActor(int piece) const;
  vtkActor *GetQuadActor(int piece) const;
  /** Null unless the slicer gave a rectilinear slice. */
  vtkActor *GetRectilinearActor() const;
  ///@}

protected:
  qorPipeVolumeSliceNotInterpolated();

  /** Rows of the panel; other rows are ignored. */
  void OnPanelEvent(int id) override;

  /** The filters and props of one image piece. */
  struct Piece
  {
    vtkSmartPointer<vtkImageShiftScale> ShiftScale;
    vtkSmartPointer<vtkImageMapToColors> MapToColors;
    vtkSmartPointer<vtkImageActor> ImageActor;
    vtkSmartPointer<vtkActor> QuadActor;
  };

  /** The piece, null out of range. */
  const Piece *PieceAt(int piece) const;
  /** The scaled table becomes the material's, moved to the 0..255 scale when rescaling. */
  void CopyLookupTable();
  /** Takes out the last slice's props and cuts the volume again at the origin. */
  void UpdateSlice();
  /** The filters and props of the slicer's image output `n`. */
  void AddPiece(int n);
  /** The slice drawn as the slicer's rectilinear grid. */
  void AddRectilinearSlice();
  /** Reads the volume's bounds and scalar range; the volume data, null without. */
  vtkDataSet *ReadVolume();
  /** The origin at the volume's lower corner, moved on the axis to the slice position. */
  void PlaceOrigin();

  int m_SliceAxis = 2;
  double m_Bounds[6] = { 0, 0, 0, 0, 0, 0 };
  double m_SlicePosition = 0;
  double m_ScalarRange[2] = { 0, 0 };
  bool m_ShowGui = false;
  vtkLookupTable *m_MaterialLUT = nullptr;
  vtkSmartPointer<vtkLookupTable> m_ScaledLUT;
  vtkSmartPointer<vtkQORVolumeSlicerNotInterpolated> m_Slicer;
  std::vector<Piece> m_Pieces;
  vtkSmartPointer<vtkDataSetMapper> m_RectilinearMapper;
  vtkSmartPointer<vtkActor> m_RectilinearActor;
};

#endif
