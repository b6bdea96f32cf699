#ifndef qorPipeAccess_h
#define qorPipeAccess_h

class qorPipe;
class vtkLookupTable;

/**
  How the views reach the concrete visual pipes, which live in a library above them: the
  pipes' library registers these operations at start-up. Each operation acts only on a pipe of
  the class it serves and answers false, or does nothing, for any other pipe, for null and
  before registration.
*/
class qorPipeAccess
{
public:
  struct Operations
  {
    bool (*GetSlice)(qorPipe *pipe, double origin[3], double normal[3]) = nullptr;
    bool (*SetSlice)(qorPipe *pipe, const double origin[3], const double normal[3]) = nullptr;
    void (*SetProjectedCameraPosition)(qorPipe *pipe, int cameraPosition) = nullptr;
    bool (*GetProjectedLutRange)(qorPipe *pipe, double range[2]) = nullptr;
    void (*SetProjectedLutRange)(qorPipe *pipe, double low, double high) = nullptr;
    void (*SetSlicerSlices)(qorPipe *pipe,
                            const double upperOrigin[3],
                            const double lowerOrigin[3],
                            const double normal[3]) = nullptr;
    void (*InitializeOrthoSlice)(qorPipe *pipe,
                                 int direction,
                                 const double *origin,
                                 bool initialized) = nullptr;
    void (*InitializeArbSlice)(qorPipe *pipe, const double *origin, bool initialized) = nullptr;
    void (*ShowVolumeSliceTicks)(qorPipe *pipe, bool show) = nullptr;
    void (*SetVolumeSliceInterpolation)(qorPipe *pipe, int interpolation) = nullptr;
    void (*SetArbSliceColorLookupTable)(qorPipe *pipe, vtkLookupTable *lut) = nullptr;
    void (*SetGraphEditorSelection)(qorPipe *pipe, bool selected) = nullptr;
  };

  static void SetOperations(const Operations &operations);
  /** The registered table, so that a caller can put it back after replacing it. */
  static const Operations &GetOperations();

  /** Slice pipes: copies the plane the pipe cuts with; a null pointer skips that value. */
  static bool GetSlice(qorPipe *pipe, double origin[3], double normal[3]);
  /** Slice pipes: moves the cutting plane; a null pointer keeps that value. */
  static bool SetSlice(qorPipe *pipe, const double origin[3], const double normal[3]);
  /** Projected volume: the camera position chooses the projection axis. */
  static void SetProjectedCameraPosition(qorPipe *pipe, int cameraPosition);
  /** Projected volume: its lookup-table range; false for any other pipe. */
  static bool GetProjectedLutRange(qorPipe *pipe, double range[2]);
  static void SetProjectedLutRange(qorPipe *pipe, double low, double high);
  /** Slicer slice: the two slice origins (upper, then lower) and their common normal. */
  static void SetSlicerSlices(qorPipe *pipe,
                              const double upperOrigin[3],
                              const double lowerOrigin[3],
                              const double normal[3]);
  /**
    Orthogonal volume slice: direction 0..2 or 3 (all three planes); without an origin the pipe
    starts at the volume's centre. `initialized` is the view's initialisation flag.
  */
  static void InitializeOrthoSlice(qorPipe *pipe,
                                   int direction,
                                   const double *origin,
                                   bool initialized);
  /** Arbitrary volume slice: as above, without a direction. */
  static void InitializeArbSlice(qorPipe *pipe, const double *origin, bool initialized);
  /** Orthogonal or arbitrary volume slice. */
  static void ShowVolumeSliceTicks(qorPipe *pipe, bool show);
  /** Orthogonal or arbitrary volume slice; the arbitrary one also rebuilds its slice table. */
  static void SetVolumeSliceInterpolation(qorPipe *pipe, int interpolation);
  static void SetArbSliceColorLookupTable(qorPipe *pipe, vtkLookupTable *lut);
  /** Polyline graph editor: selected or unselected state. */
  static void SetGraphEditorSelection(qorPipe *pipe, bool selected);
};

#endif
