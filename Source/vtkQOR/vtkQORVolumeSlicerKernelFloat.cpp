#include "vtkQORVolumeSlicerKernel.txx"

// The input type float into each output type.
template void VolumeSlicerDispatch<float>(const vtkQORVolumeSlicerKernel &,
                                          const void *,
                                          int,
                                          void *,
                                          bool);
