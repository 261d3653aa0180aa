// The Modbus requests file readers: the requests window's load and save check, and the request table's.
#include "common/Error.h"
#include "FuzzInput.h"
#include "image/ModbusRequestTable.h"
#include "rules/ModbusRequests.h"
#include "image/ParameterBank.h"

#include <memory>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = ordalis::fuzz::writeInput(data, size, u"ModbusM_SetAccess.xml"_s);
    // The model is static and reused across inputs. open() is called before each load.
    static ordalis::ModbusRequests requests;
    requests.open();
    try {
        (void)requests.load(path);
        (void)requests.check();
    } catch (const ordalis::Error &) {
    }
    // The image-side reader gets a new table and parameter bank for each input, both initialised
    // before the load. Only thrown Errors are caught, so any other failure stops the fuzzer.
    auto table = std::make_unique<ordalis::ModbusRequestTable>();
    auto parameters = std::make_unique<ordalis::ParameterBank>();
    parameters->Init_Parameter_Bank();
    table->Init_Modbus_Requests();
    try {
        table->Load_Modbus_Requests(path, *parameters);
    } catch (const ordalis::Error &) {
    }
    return 0;
}
