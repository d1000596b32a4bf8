#!/usr/bin/python3
"""Golden bytes of a component stream holding a connector collection of three items
(tests/dsp/pipeline/test_registration.cpp).

The holder publishes the collection's class name ("ConnectorsClass", UTF-8 string) and the
collection itself ("Inputs"); connector items publish nothing, so each item is an empty
list."""
import struct


def short(s):
    b = s.encode('ascii')
    return struct.pack('<B', len(b)) + b


VA_NULL, VA_LIST, VA_COLLECTION, VA_UTF8 = 0, 1, 14, 20
cls = b'TSignalCollection'
data = b'TPF0' + short('TConnectorHolder') + short('')
data += short('ConnectorsClass') + struct.pack('<Bi', VA_UTF8, len(cls)) + cls
data += short('Inputs') + struct.pack('<B', VA_COLLECTION)
data += struct.pack('<BB', VA_LIST, VA_NULL) * 3 + struct.pack('<B', VA_NULL)
data += struct.pack('<BB', VA_NULL, VA_NULL)  # end of properties, no children
for i in range(0, len(data), 16):
    print('    ' + ' '.join('0x%02x,' % b for b in data[i:i + 16]))
