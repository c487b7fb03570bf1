/*
 * Carries the text of the two debug streams to the debugger or to a UDP port. Inserted text
 * gathers in a basic_debugbuf until sync takes it out and hands it to Emit, which looks at the
 * port held by the one DebugOutput object: 0 or less means the debugger, above 0 means
 * SendDatagram. The first datagram starts Winsock, resolves the destination and sends the banner;
 * a later SetUdpTarget can still switch sending on or off, but not move it. OpenConsole leaves
 * this path alone: it rebinds the C streams and changes what GetTarget and GetWideTarget return.
 */
#include "NBFramework/Utilities/Debug/DebugOutput.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iostream>

namespace NB
{

namespace
{

const char kBannerStart[] = "*** APPLICATION Launched on ";
const char kBannerEnd[] = "***\n";
// The buffer the computer's own name is read into.
constexpr int kHostNameSize = 64;
constexpr short kConsoleLines = 500;

// The UDP sender: one socket, made on first use and kept until the process ends, and the destination
// fixed at that first use.
struct UdpSender
{
    SRWLOCK lock = SRWLOCK_INIT;
    SOCKET socket = INVALID_SOCKET;
    sockaddr_in destination = {};
};

UdpSender& GetSender()
{
    // UdpSender has no destructor to run, so the sender still works when the debug streams flush
    // their last text during process exit.
    static UdpSender sender;
    return sender;
}

// Gives the first IPv4 address of name in dotted form, or an empty string on failure, which
// ResolveDestination takes as the sign to try its next choice. Winsock must have been started.
std::string LookUpAddress(const char* name)
{
    addrinfo hints = {};
    // Restricting the answer to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr)
        return std::string();
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::string result;
    if (inet_ntop(AF_INET, const_cast<in_addr*>(&address->sin_addr), text, sizeof text) != nullptr)
        result = text;
    freeaddrinfo(found);
    return result;
}

void SendText(const UdpSender& sender, const char* text, size_t length)
{
    // Errors are read and dropped: a log that cannot be delivered must not disturb the program.
    if (sendto(sender.socket, text, static_cast<int>(length), 0,
               reinterpret_cast<const sockaddr*>(&sender.destination),
               sizeof sender.destination) == SOCKET_ERROR)
        WSAGetLastError();
}

// The text as UTF-8 for a datagram.
std::string ToUtf8(const std::wstring& text)
{
    // WideCharToMultiByte treats a length of 0 as an error, so empty text never reaches it.
    if (text.empty())
        return std::string();
    // The first call only measures. The length is passed explicitly, so no terminator is counted:
    // 1023 characters of two bytes each give 2046.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr,
                        nullptr);
    return result;
}

// Emits one flushed text by the mode chosen at start-up.
void Emit(const std::string& text)
{
    int port = DebugOutput::GetPort();
    if (port <= 0)
    {
        OutputDebugStringA(text.c_str());
        return;
    }
    const std::string& host = DebugOutput::GetHost();
    DebugOutput::SendDatagram(host.empty() ? nullptr : host.c_str(), port, text.c_str());
}

void Emit(const std::wstring& text)
{
    // The mode is checked before converting, so the debugger gets the wide text itself and only
    // datagrams are turned into UTF-8.
    if (DebugOutput::GetPort() <= 0)
    {
        OutputDebugStringW(text.c_str());
        return;
    }
    Emit(ToUtf8(text));
}

} // namespace

// ---- basic_debugbuf --------------------------------------------------------------------------------

template <class C>
basic_debugbuf<C>::~basic_debugbuf()
{
    try
    {
        // Without this test, destroying an unused stream in UDP mode would make the socket and
        // send a banner just to deliver nothing.
        if (GetWaitingCount() > 0)
            sync();
    }
    catch (...)
    {
        // Nothing may leave a destructor; the text is lost.
    }
}

template <class C>
std::streamsize basic_debugbuf<C>::xsputn(const C* text, std::streamsize count)
{
    std::streamsize written = 0;
    while (written < count)
    {
        // The test is >= because characters put in one at a time do not pass through here and can
        // take the buffer beyond the limit. A buffer filled to exactly 1023 is not emitted until
        // more text or a flush comes: a write of 2500 into an empty buffer emits 1023 twice and
        // leaves 454 waiting.
        if (GetWaitingCount() >= kMaxMessage)
            sync();
        std::streamsize piece = std::min(count - written, kMaxMessage - GetWaitingCount());
        std::streamsize put = std::basic_stringbuf<C>::xsputn(text + written, piece);
        written += put;
        // A short write by the base class ends the loop, which could otherwise repeat without
        // progress; the caller sees the smaller count.
        if (put < piece)
            break;
    }
    return written;
}

template <class C>
int basic_debugbuf<C>::sync()
{
    // The buffer is emptied before the text is emitted, so an exception from Emit can't cause the
    // same text to be sent again by the next flush.
    std::basic_string<C> text = this->str();
    this->str(std::basic_string<C>());
    Emit(text);
    return 0;
}

// The member bodies are in this source file, so other units can link only to the character types
// instantiated here.
template class basic_debugbuf<char>;
template class basic_debugbuf<wchar_t>;

// ---- basic_dostream --------------------------------------------------------------------------------

template <class C>
basic_dostream<C>::basic_dostream() : std::basic_ostream<C>(nullptr), mBuffer(new basic_debugbuf<C>())
{
    // The base class is constructed before mBuffer, so it starts with a null buffer and its bad
    // bit set; init installs the real buffer and clears the state.
    this->init(mBuffer);
}

template <class C>
basic_dostream<C>::~basic_dostream()
{
    // The stream lets go of the buffer first, then the delete emits whatever is still waiting in
    // it.
    this->rdbuf(nullptr);
    delete mBuffer;
}

template class basic_dostream<char>;
template class basic_dostream<wchar_t>;

// ---- DebugOutput -----------------------------------------------------------------------------------

DebugOutput& DebugOutput::Get()
{
    static DebugOutput output;
    return output;
}

namespace
{
// Made during static initialisation, as early as this unit's turn comes; later users make it on demand.
[[maybe_unused]] const bool kMadeAtStart = (DebugOutput::GetStream(), true);
} // namespace

std::ostream& DebugOutput::GetStream() { return Get().mStream; }

std::wostream& DebugOutput::GetWideStream() { return Get().mWideStream; }

std::ostream& DebugOutput::GetTarget() { return *Get().mTarget; }

std::wostream& DebugOutput::GetWideTarget() { return *Get().mWideTarget; }

void DebugOutput::SetUdpTarget(const char* host, int port)
{
    // A null host keeps the one set earlier, while the port is replaced in every case; 0 or less
    // returns the output to the debugger.
    if (host != nullptr)
        Get().mHost = host;
    Get().mPort = port;
}

int DebugOutput::GetPort() { return Get().mPort; }

const std::string& DebugOutput::GetHost() { return Get().mHost; }

std::string DebugOutput::ResolveDestination(const char* host)
{
    std::string address;
    if (host != nullptr && host[0] != 0)
        address = LookUpAddress(host);
    if (address.empty())
    {
        char name[kHostNameSize] = {};
        if (gethostname(name, kHostNameSize) == 0)
            address = LookUpAddress(name);
    }
    return address.empty() ? std::string(kLoopbackAddress) : address;
}

void DebugOutput::SendDatagram(const char* host, int port, const char* text)
{
    UdpSender& sender = GetSender();
    // Held over the sending as well as the first use, so another thread's text can't get in
    // between the banner's datagrams. SRW locks are not recursive: nothing called from here may
    // flush a debug stream in UDP mode.
    AcquireSRWLockExclusive(&sender.lock);
    if (sender.socket == INVALID_SOCKET)
    {
        WSADATA data = {};
        // Must precede ResolveDestination, whose name look-ups need Winsock. After a successful
        // first use it stays started, as the socket does.
        WSAStartup(MAKEWORD(2, 2), &data);
        std::string address = ResolveDestination(host);
        sender.destination.sin_family = AF_INET;
        sender.destination.sin_port = htons(static_cast<u_short>(port));
        inet_pton(AF_INET, address.c_str(), &sender.destination.sin_addr);
        sender.socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (sender.socket == INVALID_SOCKET)
        {
            // This flush's text is lost; the next one tries the whole first use again.
            WSACleanup();
            ReleaseSRWLockExclusive(&sender.lock);
            return;
        }
        SendText(sender, kBannerStart, std::strlen(kBannerStart));
        SendText(sender, address.c_str(), address.size());
        SendText(sender, kBannerEnd, std::strlen(kBannerEnd));
    }
    if (text != nullptr && text[0] != 0)
        SendText(sender, text, std::strlen(text));
    ReleaseSRWLockExclusive(&sender.lock);
}

void DebugOutput::OpenConsole()
{
    AllocConsole();
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (GetConsoleScreenBufferInfo(output, &info))
    {
        // Only the height is changed; the width stays as the console has it.
        COORD size = {info.dwSize.X, kConsoleLines};
        SetConsoleScreenBufferSize(output, size);
    }
    FILE* stream = nullptr;
    // Unbuffered, so that output shows at once and is not held back in the C run-time.
    if (freopen_s(&stream, "CONOUT$", "w", stdout) == 0)
        setvbuf(stdout, nullptr, _IONBF, 0);
    if (freopen_s(&stream, "CONIN$", "r", stdin) == 0)
        setvbuf(stdin, nullptr, _IONBF, 0);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) == 0)
        setvbuf(stderr, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
    // Only the targets move. Text written to GetStream or GetWideStream directly still goes to the
    // debugger or the UDP port.
    Get().mTarget = &std::cerr;
    Get().mWideTarget = &std::wcerr;
}

void OpenDebugConsole() { DebugOutput::OpenConsole(); }

} // namespace NB
