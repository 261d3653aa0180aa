/*
 * Resets the parameter bank to its starting values and serializes it into the 2048-byte image.
 * Build_Parameter_Image writes the fixed family values and every held field at its offset into an
 * ImageBuffer. It then sums the bytes before the checksum and stores the sum both in the image and
 * in the member.
 */
#include "image/ParameterBank.h"

#include "image/BankLayout.h"
#include "image/ImageBuffer.h"
#include "image/ImageReading.h"

namespace ordalis {

void ParameterBank::Init_Parameter_Bank()
{
    *this = ParameterBank();
    ipAddress = {192, 168, 2, 205};
    subnetMask = {255, 255, 255, 0};
    gateway = {255, 255, 255, 255};
    dataBits.fill(8);
    dataBitsTrailer.fill(8);
}

qsizetype ParameterBank::Build_Parameter_Image(QByteArray &out, qsizetype position)
{
    ImageBuffer<bank::kParameterBankSize> image;
    // Fixed values of fields the converter family has and this model leaves alone.
    image.put32(0x000, 250000);
    image.put32(0x004, 250000);
    image.put32(0x00C, 9600);
    image.put16(0x034, 10000);
    image.put16(0x036, 10001);
    image.put16(0x038, 10001);

    image.put32(0x020, modbusTimeout);
    image.put32(0x024, modbusCyclicDelay);
    image.putBytes(0x028, ipAddress);
    image.putBytes(0x02C, subnetMask);
    image.putBytes(0x030, gateway);
    image.put32(bank::kModbusRequestCountOffset, modbusRequestCount);
    image.put8(0x061, modbusLineOptions);
    image.put32(0x0C4, modbusTableAddress);
    for (int line = 0; line < kSerialLines; ++line) {
        image.put32(0x190 + 4 * line, baudRate[line]);
        image.put8(0x1A8 + line, parity[line]);
        image.put8(0x1AE + line, stopBits[line]);
        image.put8(0x1B4 + line, dataBits[line]);
    }
    image.putBytes(0x1BA, dataBitsTrailer);
    image.put16(0x4E8, dhcpFlags);
    image.putBytes(0x514, hostName);
    image.putBytes(0x53C, secondaryDns);
    image.putBytes(0x58C, primaryDns);
    image.put32(0x65C, ruleBankAddress);
    image.putBytes(0x66C, versionText);

    // Every field must be written before this sum, since a byte put afterwards would not be
    // covered. The unsigned sum wraps modulo 2^32.
    std::uint32_t sum = 0;
    for (int i = 0; i < bank::kChecksumOffset; ++i) {
        sum += image.bytes()[i];
    }
    checksum = sum;
    image.put32(bank::kChecksumOffset, checksum);
    return image::placeBytes(out, position, image.bytes().data(), bank::kParameterBankSize);
}

} // namespace ordalis
