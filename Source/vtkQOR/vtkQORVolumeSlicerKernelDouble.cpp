#include "vtkQORVolumeSlicerKernel.txx"

// The input type double into each output type.
template void VolumeSlicerDispatch<double>(const vtkQORVolumeSlicerKernel &,
                                           const void *,
                                           int,
                                           void *,
                                           bool);
