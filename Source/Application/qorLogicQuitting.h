#ifndef qorLogicQuitting_h
#define qorLogicQuitting_h

class qorLogicWithManagers;

/**
  When the logic may quit. A quit asked for during start-up or while the logic is held waits
  until that is over; a running wizard or operation refuses it; modified work is saved first
  when the user wants. After an exception the program cannot go on from, the work is kept as
  a recovery copy and nothing more is asked.
*/
class qorLogicQuitting
{
public:
  /**
    Held while the logic works with managers across a step that lets the GUI run events (a
    view being made, the start-up): a quit asked for meanwhile runs when the last hold ends.
  */
  class Hold
  {
  public:
    explicit Hold(qorLogicQuitting &quitting);
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

  private:
    qorLogicQuitting &m_Quitting;
  };

  explicit qorLogicQuitting(qorLogicWithManagers &logic);
  qorLogicQuitting(const qorLogicQuitting &) = delete;
  qorLogicQuitting &operator=(const qorLogicQuitting &) = delete;

  /** From the splash or `Show` to the end of `Init`. [off] */
  void SetStartingUp(bool startingUp) { m_StartingUp = startingUp; }
  /**
    Whether the logic may shut down now. Held or starting up, the quit waits for the end; a
    running wizard or operation refuses it with a message; with modified work the user saves
    it, leaves it or stays (Cancel, or a save that failed).
  */
  bool MayQuit();
  /**
    After an exception the program cannot go on from, once: asks whether to keep the work,
    which is then written as a recovery copy.
  */
  void KeepWorkAfterException();
  /** After a crash signal, once: writes the recovery copy without asking. */
  void KeepWorkAfterSignal();

private:
  qorLogicWithManagers &m_Logic;
  bool m_FatalExceptionHandled = false;
  bool m_StartingUp = false;
  /** The number of holds alive. */
  int m_Holds = 0;
  /** A quit asked for while held back. */
  bool m_Pending = false;
};

#endif
