#pragma once
// The framework's process-wide debug output: an 8-bit and a wide output stream whose buffers emit their
// text on every flush to one of three places, chosen once at start-up by the application shell:
//   - the debugger's output (the default);
//   - a console window (OpenDebugConsole), where diagnostics go to the standard error streams;
//   - UDP datagrams to a port of a host (SetUdpTarget), one datagram per flush, wide text as UTF-8,
//     after a banner of three datagrams: "*** APPLICATION Launched on ", the dotted destination
//     address, "***\n".
//
// Threads: the streams have no lock; write to them from one thread at a time. The UDP sender's
// first-use step is locked, so two first flushes make one socket and one banner.

#include <ostream>
#include <sstream>
#include <string>

namespace NB
{

// A string buffer that emits its text on every flush (see DebugOutput). A single write of many
// characters is emitted in messages of at most kMaxMessage characters.
template <class C>
class basic_debugbuf : public std::basic_stringbuf<C>
{
public:
    static constexpr std::streamsize kMaxMessage = 1023;

    basic_debugbuf() : std::basic_stringbuf<C>(std::ios_base::out) {}
    // Emits what is still waiting.
    ~basic_debugbuf() override;

protected:
    std::streamsize xsputn(const C* text, std::streamsize count) override;
    int sync() override;

private:
    std::streamsize GetWaitingCount() const { return this->pptr() - this->pbase(); }
};

// An output stream over its own debug buffer.
template <class C>
class basic_dostream : public std::basic_ostream<C>
{
public:
    basic_dostream();
    ~basic_dostream() override;

private:
    basic_debugbuf<C>* mBuffer = nullptr;
};

class DebugOutput
{
public:
    // Loopback address: the destination when no host name can be looked up.
    static constexpr const char* kLoopbackAddress = "127.0.0.1";

    // The two debug streams.
    static std::ostream& GetStream();
    static std::wostream& GetWideStream();
    // Where diagnostics are to be written: the debug streams, or the standard error streams once the
    // console is open.
    static std::ostream& GetTarget();
    static std::wostream& GetWideTarget();

    // From now on every flush is sent by UDP when port is above 0. host may be null or empty (then the
    // computer's own address is used). The destination is fixed by the first datagram.
    static void SetUdpTarget(const char* host, int port);
    static int GetPort();
    // The host given to SetUdpTarget; empty when none was given.
    static const std::string& GetHost();

    // Sends text (up to its NUL) as one datagram; the first use makes the socket, fixes the destination
    // from host and port and sends the banner. An empty text sends no message. Failures are silent.
    static void SendDatagram(const char* host, int port, const char* text);
    // The dotted IPv4 address the first datagram goes to: host's, else the computer's own, else the
    // loopback address.
    static std::string ResolveDestination(const char* host);

    // Opens a console of 500 lines, binds the C run-time's standard streams to it and points the
    // targets to the standard error streams.
    static void OpenConsole();

private:
    DebugOutput() = default;
    static DebugOutput& Get();

    // Declared before the streams: the streams flush while they are destroyed and read these.
    std::string mHost;
    int mPort = -1;
    basic_dostream<char> mStream;
    basic_dostream<wchar_t> mWideStream;
    std::ostream* mTarget = &mStream;
    std::wostream* mWideTarget = &mWideStream;
};

// The console mode of the debug output (see DebugOutput::OpenConsole).
void OpenDebugConsole();

} // namespace NB
