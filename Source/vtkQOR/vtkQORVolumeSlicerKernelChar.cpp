#include "vtkQORVolumeSlicerKernel.txx"

// The input type signed char into each output type.
template void VolumeSlicerDispatch<signed char>(const vtkQORVolumeSlicerKernel &,
                                                const void *,
                                                int,
                                                void *,
                                                bool);
