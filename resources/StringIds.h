// Named ids of the string table (StringTable.cpp holds the texts). Code loads a text by
// one of these names rather than by a bare number. Ids whose text is only used in one
// obvious place may stay unnamed.
#pragma once

namespace yax {

// Dialling.
constexpr int kMsgNationalLanguage = 9122;

// Application shell.
constexpr int kMsgCarrierReallyQuit = 9125;
constexpr int kMsgCancelRunningScript = 9126;
constexpr int kMsgScriptStopped = 9127;
constexpr int kMsgTimerPrompt = 9128;
constexpr int kMsgShellWindowTitle = 9129;
constexpr int kMsgCantSavePreferences = 9130;
constexpr int kMsgNotImplemented = 9131;
constexpr int kMsgNoHelpAvailable = 9132;
constexpr int kMsgCantAssocHelp = 9133;

// File dialog titles.
constexpr int kMsgTitleLoadOptions = 9140;
constexpr int kMsgTitleSaveOptions = 9145;
constexpr int kMsgTitleNameCapture = 9150;
constexpr int kMsgTitleSaveCapture = 9155;
constexpr int kMsgTitleLoadCapture = 9160;
constexpr int kMsgTitleSelectScript = 9165;
constexpr int kMsgTitleUploadFile = 9170;
constexpr int kMsgTitleUploadFiles = 9171;
constexpr int kMsgTitleAsciiUpload = 9175;
constexpr int kMsgTitleDownloadFile = 9180;

// Questions and their titles.
constexpr int kMsgAreYouSure = 9190;
constexpr int kMsgTitleClearCapture = 10001;
constexpr int kMsgTitleHangup = 10002;
constexpr int kMsgTitleEndProgram = 10003;

// Capture buffer and logfile.
constexpr int kMsgCaptureCleared = 9210;
constexpr int kMsgStartLogging = 9220;
constexpr int kMsgLoggingSuspended = 9225;
constexpr int kMsgNotEnoughMemory = 9255;
constexpr int kMsgCantOpenFile = 9365;
constexpr int kMsgCaptureTooSmall = 9395;

// ASCII upload.
constexpr int kMsgUploadAborted = 9260;
constexpr int kMsgCantOpenUploadFile = 9265;

// Worker threads and external programs.
constexpr int kMsgCantStartTask = 9270;
constexpr int kMsgEditorTitle = 9285;

// Function-key macros and the password check.
constexpr int kMsgFKeysLocked = 9335;
constexpr int kMsgFKeysUnlocked = 9340;
constexpr int kMsgEnterPassword = 9345;
constexpr int kMsgWrongPassword = 9405;

// Script interpreter.
constexpr int kMsgScriptNoMemory = 9410;
constexpr int kMsgCantOpenScriptFile = 9411;
constexpr int kMsgMetaNotFound = 9412;
constexpr int kMsgUnknownCommand = 9413;
constexpr int kMsgLabelNotFound = 9414;
constexpr int kMsgResponseTooLong = 9415;
constexpr int kMsgNoSpaceForMeta = 9416;
constexpr int kMsgCallsNestedTooDeep = 9417;
constexpr int kMsgNoCallsPending = 9418;
constexpr int kMsgWrongArgumentCount = 9419;
constexpr int kMsgImproperTimeFormat = 9420;
constexpr int kMsgCantStartExternalScript = 9421;
constexpr int kMsgFileNotOpen = 9422;

// Phone book, terminal and clipboard.
constexpr int kMsgCallPrefix = 9454;
constexpr int kMsgBeep = 9487;
constexpr int kMsgCantOpenClipboard = 9500;
constexpr int kMsgClipboardNoText = 9505;
constexpr int kMsgMarkHint = 9507;
constexpr int kMsgClipboardSendName = 9508;
constexpr int kMsgClipboardSendStopped = 9509;
constexpr int kMsgConputsTooLong = 9520;

// Connection timer: capture header lines.
constexpr int kMsgHeaderOpen = 9560;
constexpr int kMsgHeaderConnectTo = 9563;
constexpr int kMsgHeaderDate = 9566;
constexpr int kMsgHeaderTime = 9569;
constexpr int kMsgHeaderClose = 9572;
constexpr int kMsgHeaderDisconnect = 9575;

// Settings and screen colours.
constexpr int kMsgColourNames = 9607;

// File transfer: driver and progress window.
constexpr int kMsgProtocolNotFound = 9495;
constexpr int kMsgSelectOkOrWait = 9610;
constexpr int kMsgSpeedField = 9667;
constexpr int kMsgRetry = 9670;
constexpr int kMsgTransmittedField = 9671;
constexpr int kMsgTimeToGo = 9672;
constexpr int kMsgDownloadTitle = 9800;
constexpr int kMsgTransferStatusFormat = 9845;
constexpr int kMsgBatchSummary = 9850;
constexpr int kMsgPluralSuffix = 9855;

// File transfer: received file placement.
constexpr int kMsgReadyToReceive = 9645;
constexpr int kMsgReceiving = 9660;
constexpr int kMsgFileMode = 9665;
constexpr int kMsgFileCloseError = 9720;
constexpr int kMsgCantOpenOutputFile = 9730;
constexpr int kMsgFileExists = 9775;
constexpr int kMsgButtonOverwrite = 9780;
constexpr int kMsgButtonNewName = 9785;
constexpr int kMsgButtonResume = 9790;
constexpr int kMsgButtonSkip = 9795;

// File transfer: XMODEM and YMODEM.
constexpr int kMsgWaitingForData = 9640;
constexpr int kMsgBytesChopped = 9650;
constexpr int kMsgNormalEndOfFile = 9655;
constexpr int kMsgPathnameFetchReturned = 9735;
constexpr int kMsgReceivedDupSector = 9740;
constexpr int kMsgSyncError = 9745;
constexpr int kMsgChecksumError = 9750;
constexpr int kMsgSectorNumberGarbled = 9755;
constexpr int kMsgSenderCancelled = 9760;
constexpr int kMsgGotSectorHeader = 9765;
constexpr int kMsgCantOpenAnyFile = 9860;
constexpr int kMsgReadyToSend = 9865;
constexpr int kMsgFileAccepted = 9870;
constexpr int kMsgAwaitingPathnameNak = 9895;
constexpr int kMsgTimeoutOnPathname = 9900;
constexpr int kMsgReceiverCancelled = 9905;
constexpr int kMsgNoAckOnEot = 9910;
constexpr int kMsgTimeoutOnSectorAck = 9915;
constexpr int kMsgNakOnSector = 9920;
constexpr int kMsgGotBurstForSectorAck = 9925;
constexpr int kMsgGotByteForSectorAck = 9930;
constexpr int kMsgRetryCountExceeded = 9935;

// File transfer: ZMODEM.
constexpr int kMsgGetHeaderReturned = 9685;
constexpr int kMsgGetHeaderTimeout = 9690;
constexpr int kMsgGetHeaderError = 9700;
constexpr int kMsgSenderSkippedFile = 9705;
constexpr int kMsgGetHeaderCancel = 9715;
constexpr int kMsgTransmissionComplete = 9725;
constexpr int kMsgZSenderCanceled = 9940;
constexpr int kMsgBadDataSubpacket = 9945;
constexpr int kMsgDataSubpacketTooLong = 9950;
constexpr int kMsgGarbageCountExceeded = 9960;
constexpr int kMsgGotHeaderName = 9970;
constexpr int kMsgNeed8BitPath = 9975;
constexpr int kMsgBadCrc = 9980;

} // namespace yax
