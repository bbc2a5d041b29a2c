#pragma once
// The framework's serial port: a termios line bound to one system port, 8 data bits,
// no parity, 1 stop bit, with software and hardware flow control settable independently.
#include "SerialPortDescriptor.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace serialclock {

class Serial : public QObject {
    Q_OBJECT
public:
    // The framework's speed codes. Codes without a line speed of their own here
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
    int Baud() const { return mBaud; }
    // False (and the setting unchanged) for a code without a line speed.
    bool SetBaud(int code);
    bool XON() const { return mXON; }
    void SetXON(bool on);
    bool CTS() const { return mCTS; }
    void SetCTS(bool on);
    bool DTR() const { return mDTR; }
    void SetDTR(bool on);

    // Opens the bound port for this program alone (no other opener, no other lock holder).
    // False when it cannot be opened; the reason is logged.
    bool Open();
    bool IsOpen() const { return mFd >= 0; }
    void Close();

    // Sends the bytes unchanged. On a closed port nothing is sent and the call is logged.
    void Write(const QByteArray& bytes);
    void Write(const QString& text) { Write(text.toUtf8()); }
    // Returns when everything written has left the port, or after 5 s of output held back
    // by flow control (logged).
    void XmitWait();
    // Everything received and not yet read, as bytes; empties the receive buffer. Never blocks.
    QByteArray ReadAll();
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
    void Apply();
    void ApplyDTR();
    void Vanished(const char* what, int error);

    SerialPortDescriptor mPort;
    int mBaud = Baud9600;
    bool mXON = false;
    bool mCTS = false;
    bool mDTR = true;
    int mFd = -1;
    QSocketNotifier* mNotifier;
    QByteArray mReceived;
};

}  // namespace serialclock
