#pragma once
// Probing's tolerance of error replies, which the reply reception applies to every reply.
namespace ProbeModem {

// Turns a tolerated ERROR reply in Communication::EmpfString into "OK".
void Check_ERROR();

}  // namespace ProbeModem
