#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads the fuzzer's bytes as a sequence of choices; past the end every
// choice is zero, so each input describes one finite value.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_size == 0; }
    uint8_t byte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    template<class T>
    T number()
    {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char &b : bytes)
            b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // Short texts from the bytes; now and then a long run of one letter.
    QString text()
    {
        const uint8_t length = byte();
        if (length == 255)
            return QString(int(number<uint16_t>()) * 4, QLatin1Char('x'));
        QByteArray bytes;
        for (int i = 0; i < length % 48 && !atEnd(); ++i)
            bytes.append(char(byte()));
        return QString::fromUtf8(bytes);
    }

private:
    const uint8_t *m_data;
    size_t m_size;
};
