#ifndef vtkQORHugePages_h
#define vtkQORHugePages_h

#include <cstddef>

/**
  Large pages for freshly allocated volumes: a CT fills hundreds of megabytes, and faulting it
  in page by page costs more than filling it. Where the system gives large pages only on
  request, Advise asks for them over the whole 2 MiB pages inside the block; memory already
  touched keeps its pages.
*/
class vtkQORHugePages
{
public:
  static void Advise(void *memory, std::size_t bytes);
};

#endif
