#pragma once

class ScreenRegistry;
class TMainForm;

// The screens of the application shell's commands over `window`: the payroll sets, backup, key
// repair, company setup, users and passwords, the feedback; and, until their subsystems have
// folders of their own, the reports, the attendance registers, the monthly ETI and the IRP5
// submissions.
void registerAppScreens(ScreenRegistry& registry, TMainForm& window);
