#include "vtkQORVolumeSlicerKernel.txx"

// The input type unsigned char into each output type.
template void VolumeSlicerDispatch<unsigned char>(const vtkQORVolumeSlicerKernel &,
                                                  const void *,
                                                  int,
                                                  void *,
                                                  bool);
