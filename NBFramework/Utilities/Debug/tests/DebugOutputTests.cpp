/*
 * Tests the UDP mode end to end by flushing the real debug streams and reading the datagrams back
 * from a loopback socket. The suite's set-up points the output at that socket, triggers the first
 * use and stores the banner, so each test starts with its own text as the next datagram. The tests
 * share the socket and the streams, so each one has to receive everything it sends and leave both
 * buffers empty, or the next test reads the leftovers. The last test calls ResolveDestination
 * directly and needs no socket.
 */
#include "NBFramework/Utilities/Debug/DebugOutput.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NB::DebugOutput;

namespace
{

constexpr DWORD kReceiveTimeoutMs = 5000;

// The receiving end: a UDP socket on the loopback address and a port the system picked.
class LoopbackReceiver
{
public:
    // A failure leaves mPort at 0, which the suite's set-up checks, as a constructor can't use a
    // fatal assertion.
    LoopbackReceiver()
    {
        WSADATA data = {};
        WSAStartup(MAKEWORD(2, 2), &data);
        mSocket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = 0;
        inet_pton(AF_INET, DebugOutput::kLoopbackAddress, &address.sin_addr);
        if (mSocket == INVALID_SOCKET ||
            bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
        // Binding to port 0 lets the system choose, so the number has to be read back before a
        // sender can be pointed at it.
        int length = sizeof address;
        getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        DWORD timeout = kReceiveTimeoutMs;
        setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    }
    ~LoopbackReceiver()
    {
        if (mSocket != INVALID_SOCKET)
            closesocket(mSocket);
        WSACleanup();
    }

    int GetPort() const { return mPort; }

    // The next datagram, or "<none>" when none came within the time-out.
    std::string Receive(DWORD timeoutMs = kReceiveTimeoutMs)
    {
        // Set again for each call, so a short wait in one place doesn't shorten the next.
        setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
                   sizeof timeoutMs);
        // Larger than the biggest UDP payload, so recv never fails because a datagram didn't fit.
        std::vector<char> bytes(65536);
        int received = recv(mSocket, bytes.data(), static_cast<int>(bytes.size()), 0);
        if (received < 0)
            return "<none>";
        return std::string(bytes.data(), static_cast<size_t>(received));
    }

private:
    SOCKET mSocket = INVALID_SOCKET;
    int mPort = 0;
};

} // namespace

// The debug output is process-wide and its destination is fixed by the first datagram, so one receiver
// serves every test (and every repetition) for the life of the process, and the banner is taken once,
// before any test runs.
class DebugOutputUdp : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A repeated run comes here again, but the sender's destination can't change any more: a
        // new receiver would listen on a port nothing is sent to, and no second banner would come.
        if (sReceiver != nullptr)
            return;
        sReceiver = new LoopbackReceiver;
        // Has to hold before the target is set, because port 0 would leave the output in debugger
        // mode.
        ASSERT_GT(sReceiver->GetPort(), 0);
        DebugOutput::SetUdpTarget(DebugOutput::kLoopbackAddress, sReceiver->GetPort());
        DebugOutput::GetStream().flush(); // the first use: banner only, no message
        for (int i = 0; i < 3; ++i)
            sBanner.push_back(sReceiver->Receive());
    }

    static LoopbackReceiver* sReceiver;
    static std::vector<std::string> sBanner;
};

LoopbackReceiver* DebugOutputUdp::sReceiver = nullptr;
std::vector<std::string> DebugOutputUdp::sBanner;

TEST_F(DebugOutputUdp, BannerOfThreeDatagramsNamesTheDestination)
{
    EXPECT_EQ(sBanner, std::vector<std::string>({"*** APPLICATION Launched on ", "127.0.0.1", "***\n"}));
}

TEST_F(DebugOutputUdp, EachFlushArrivesAsOneDatagram)
{
    // Three insertions make one datagram, since only the flush emits.
    DebugOutput::GetStream() << "pad " << 7 << " hit" << std::flush;
    EXPECT_EQ(sReceiver->Receive(), "pad 7 hit");
    DebugOutput::GetStream() << "line" << std::endl;
    EXPECT_EQ(sReceiver->Receive(), "line\n");
}

TEST_F(DebugOutputUdp, FlushOfAnEmptyBufferSendsNothing)
{
    DebugOutput::GetStream().flush();
    DebugOutput::GetWideStream().flush();
    // An empty datagram from either flush would be received ahead of the marker, so the test needs
    // no wait to show that none was sent.
    DebugOutput::GetStream() << "marker" << std::flush;
    EXPECT_EQ(sReceiver->Receive(), "marker");
}

TEST_F(DebugOutputUdp, WideTextArrivesAsUtf8)
{
    // Eight wide characters become 14 bytes: four of one byte, two of two and two of three.
    DebugOutput::GetWideStream() << L"Gr\u00FC\u00DFe \u65E5\u672C" << std::flush;
    // The literal is split because the e after \x9F would be read as one more hexadecimal digit.
    EXPECT_EQ(sReceiver->Receive(), "Gr\xC3\xBC\xC3\x9F"
                                    "e \xE6\x97\xA5\xE6\x9C\xAC");
}

TEST_F(DebugOutputUdp, LongWriteIsEmittedInMessagesOfAtMost1023Characters)
{
    // The repeating alphabet exposes a lost or shifted piece: 1023 is 39 * 26 + 9, so the second
    // message begins with 'j'.
    std::string text(2500, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    DebugOutput::GetStream().write(text.data(), static_cast<std::streamsize>(text.size()));
    // The first two messages go out during the write itself.
    EXPECT_EQ(sReceiver->Receive(), text.substr(0, 1023));
    EXPECT_EQ(sReceiver->Receive(), text.substr(1023, 1023));
    // The remaining 2500 - 2046 = 454 characters must stay in the buffer until the flush.
    EXPECT_EQ(sReceiver->Receive(200), "<none>");
    DebugOutput::GetStream().flush();
    EXPECT_EQ(sReceiver->Receive(), text.substr(2046));
}

TEST_F(DebugOutputUdp, LongWideWriteCountsCharactersNotBytes)
{
    std::wstring text(2500, L'\u00E9');
    DebugOutput::GetWideStream() << text << std::flush;
    std::string piece;
    for (int i = 0; i < 1023; ++i)
        piece += "\xC3\xA9";
    // Each character takes two bytes, so a full message is 2046 bytes long; a limit counted in
    // bytes would have cut it at about half.
    EXPECT_EQ(sReceiver->Receive(), piece);
    EXPECT_EQ(sReceiver->Receive(), piece);
    EXPECT_EQ(sReceiver->Receive(), piece.substr(0, 454 * 2));
}

TEST(DebugOutputDestination, UnknownHostFallsBackToTheComputersOwnAddress)
{
    EXPECT_EQ(DebugOutput::ResolveDestination("127.0.0.1"), "127.0.0.1");
    // The machine's address isn't known in advance, so the answer for a null host serves as the
    // expected value for the other fallbacks.
    std::string own = DebugOutput::ResolveDestination(nullptr);
    EXPECT_FALSE(own.empty());
    // The top-level name "invalid" is reserved and doesn't resolve.
    EXPECT_EQ(DebugOutput::ResolveDestination("no-such-host.invalid"), own);
    EXPECT_EQ(DebugOutput::ResolveDestination(""), own);
}
