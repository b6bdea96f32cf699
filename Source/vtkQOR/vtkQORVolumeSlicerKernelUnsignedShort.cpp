#include "vtkQORVolumeSlicerKernel.txx"

// The input type unsigned short into each output type.
template void VolumeSlicerDispatch<unsigned short>(const vtkQORVolumeSlicerKernel &,
                                                   const void *,
                                                   int,
                                                   void *,
                                                   bool);
