#ifndef qorBase_h
#define qorBase_h

/** Empty marker base of the framework's small value classes. */
class qorBase
{
};

#endif
