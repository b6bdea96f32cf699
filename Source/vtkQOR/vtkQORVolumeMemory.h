#ifndef vtkQORVolumeMemory_h
#define vtkQORVolumeMemory_h

#include <cstddef>

/**
  Memory for a volume's values: in large pages where the system gives them, and not zeroed,
  since whoever asks for it writes every byte. The block released last is kept, its pages left
  for the system to take back when it needs them: the next volume of about its size (another
  import, a project opened again) writes into pages that need no faulting in, which on a busy
  machine costs more than reading the files. Blocks go to VTK arrays with Release as their free
  function.
*/
class vtkQORVolumeMemory
{
public:
  /** At least `bytes` (one when 0), page aligned; null when the system has none. */
  static void *Allocate(std::size_t bytes);
  /** Gives back memory of Allocate (null does nothing); may be called on any thread. */
  static void Release(void *memory);
};

#endif
