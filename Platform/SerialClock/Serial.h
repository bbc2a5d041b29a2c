#pragma once
// A serial port: a termios line bound to one system port, 8 data bits, no parity, 1 stop bit,
// with software and hardware flow control settable independently. While open it holds the
// line for this program alone, and pppd's UUCP lock of it.
#include "SerialPortDescriptor.h"
#include "UucpLock.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace serialclock {

// What went wrong on a port.
enum class SerialError {
    None,
    Busy,         // another program has the line or its lock
    Missing,      // no such device node
    Permission,   // the user may not open the line or write its lock
    Gone,         // the device went away (unplugged, hung up)
    Unsupported,  // a setting the line cannot take, or not a serial line at all
    Other,
};

// The kind of an errno from opening, locking, setting or using a line.
SerialError SerialErrorOf(int error);

class Serial : public QObject {
    Q_OBJECT
  public:
    // The configurator framework's speed codes. Codes without a line speed of their own here
    // (below 9600, 14400, 28800) are refused.
    enum Bauds {
        Baud9600 = 8,
        Baud19200 = 10,
        Baud38400 = 12,
        Baud57600 = 13,
        Baud115200 = 14,
        Baud230400 = 15,
    };

    explicit Serial(QObject* parent = nullptr);
    ~Serial() override;

    // The system port the line is bound to. Binding an open port does not reopen it:
    // the open line stays on its device until closed.
    void SetSerialPort(const SerialPortDescriptor& port) { mPort = port; }
    const SerialPortDescriptor& SerialPort() const { return mPort; }
    // The name of the bound system port.
    QString PortName() const { return mPort.Name; }

    // Line settings; they apply to an open port at once and to a closed one when it opens.
    // Line speed in bit/s: 300 to 460800, the termios speeds.
    qint32 Speed() const { return mSpeed; }
    // False, the setting and the line unchanged and Error() saying why, for a speed the line
    // cannot take.
    bool SetSpeed(qint32 bitsPerSecond);
    // The speed code of Speed(), -1 for a speed without one.
    int Baud() const;
    // SetSpeed with a speed code; a code without a speed is Unsupported.
    bool SetBaud(int code);
    bool XON() const { return mXON; }
    void SetXON(bool on);
    bool CTS() const { return mCTS; }
    void SetCTS(bool on);
    bool DTR() const { return mDTR; }
    void SetDTR(bool on);

    // Opens the bound port for this program alone (no other opener, no other lock holder)
    // and applies the line settings. False when it cannot: Error() says why, the log says more.
    bool Open();
    bool IsOpen() const { return mFd >= 0; }
    // Gives the line and its lock back, so that any user may open it next.
    void Close();
    // The kind of the last failure of Open, a setting or the device; an Open or a speed
    // setting that succeeds clears it.
    SerialError Error() const { return mError; }

    // Sends the bytes unchanged. On a closed port nothing is sent and the call is logged.
    void Write(const QByteArray& bytes);
    void Write(const QString& text) { Write(text.toUtf8()); }
    // Returns when everything written has left the port, or after 5 s of output held back
    // by flow control (logged).
    void XmitWait();
    // Everything received and not yet read, as bytes; empties the receive buffer. Never blocks.
    QByteArray ReadAll();
    // What has arrived so far, left in the buffer for the next ReadAll.
    QByteArray LookAhead();
    // Bytes in the receive buffer.
    qsizetype BytesAvailable() const { return mReceived.size(); }

    // Largest receive buffer kept for a reader that does not read; the oldest bytes go first.
    static constexpr qsizetype kReceiveLimit = 1 << 20;

  signals:
    // New bytes have arrived (on the event loop of the port's thread).
    void DataAvailable();
    // The device went away (unplugged, simulator stopped): the port has been closed.
    // Delivered from the event loop.
    void Lost(const QString& portName);

  private:
    void OnReadable();
    // Moves what the device holds into the receive buffer; true when bytes came. A device
    // that is gone closes the port and reports it.
    bool Drain();
    // The line settings to the open line; false when it does not take them.
    bool Apply();
    void ApplyDTR();
    // Records and logs a failure to `what` the port; false, for the caller to return.
    bool Fail(const char* what, int error);
    void Vanished(const char* what, int error);

    SerialPortDescriptor mPort;
    qint32 mSpeed = 9600;
    bool mXON = false;
    bool mCTS = false;
    bool mDTR = true;
    int mFd = -1;
    UucpLock mLock;
    SerialError mError = SerialError::None;
    QSocketNotifier* mNotifier;
    QByteArray mReceived;
};

}  // namespace serialclock
