#ifndef qorOperationsInitialize_h
#define qorOperationsInitialize_h

/**
  Starts the operations library: registers the DICOM decoders the importer reads compressed
  series with (JPEG, JPEG-LS, RLE), removed again when the program ends. Called by
  `qorFrameworkInitialize` after the visual pipes; a second call changes nothing.
*/
void qorOperationsInitialize();

#endif
