// Included before ITK headers and paired with qorITKHeadersEnd.h. ITK's compiler check refuses
// clang versions it does not know, which stops the fuzzing build; ITK is only ever compiled by
// GCC here, so the check is shown a compiler it accepts. No include guard: used once per block.
#if defined(__clang__)
#define QOR_ITK_UNDER_CLANG
#pragma push_macro("__clang__")
#undef __clang__
#endif
