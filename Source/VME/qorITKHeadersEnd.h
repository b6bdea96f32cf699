// Closes a block of ITK headers opened by qorITKHeadersBegin.h.
#if defined(QOR_ITK_UNDER_CLANG)
#pragma pop_macro("__clang__")
#undef QOR_ITK_UNDER_CLANG
#endif
